#include "setup/TSetup.h"

#include "ui_setup.h"

TSetup::TSetup(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TSetup>())
{
    ui_->setupUi(this);
}

TSetup::~TSetup() = default;
