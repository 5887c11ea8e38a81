#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Where no window manager hands out activation (a bare X server), a form's first activation
// must not wait for one: the form posts this event to itself when it is shown and takes it
// as an activation. A form that does its work only once ignores whichever comes second.
inline constexpr QEvent::Type ActivationFallbackEvent = static_cast<QEvent::Type>(QEvent::User + 1);

inline void PostActivationFallback(QWidget &form)
{
    QCoreApplication::postEvent(&form, new QEvent(ActivationFallbackEvent));
}
