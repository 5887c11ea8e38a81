#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TSetup;
}

// The setup dialog of a configuration run.
class TSetup : public QDialog {
    Q_OBJECT
public:
    explicit TSetup(QWidget *parent = nullptr);
    ~TSetup() override;

private:
    std::unique_ptr<Ui::TSetup> ui_;
};
