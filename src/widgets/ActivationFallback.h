#pragma once

#include "system/EventTypes.h"

#include <QCoreApplication>
#include <QWidget>

namespace caromba
{

// Where no window manager hands out activation (a bare X server), a form's first activation
// must not wait for one: the form posts this event to itself when it is shown and takes it
// as an activation. A form that does its work only once ignores whichever comes second.

inline void postActivationFallback(QWidget &form)
{
    QCoreApplication::postEvent(&form, new QEvent(activationFallbackEvent()));
}

} // namespace caromba
