#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TAboutForm;
}

namespace caromba
{

// The About box: the program's name and version, a notice, a note to the user with a
// small picture, and one wide button that closes it.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
    ~TAboutForm() override;

    void FormCreate();
    void Button1Click();

private:
    std::unique_ptr<Ui::TAboutForm> ui_;
};

// The About box while it is shown: set by whoever creates it, cleared when it goes.
extern TAboutForm *AboutForm;

} // namespace caromba
