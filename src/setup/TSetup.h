#pragma once

#include <QDialog>
#include <memory>

class QFileDialog;
class QLineEdit;
class SpinEdit;
namespace Ui
{
class TSetup;
}

// The setup dialog of a configuration run: shows every setting, tries them in a test run,
// shows the About box, and stores them on OK.
class TSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TSetup(QWidget *parent = nullptr);
    ~TSetup() override;

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void Size1Change();
    void Size2Change();
    void Random1Click();
    void Random2Click();
    void BMP1DblClick();
    void BMP2DblClick();
    void TestButtonClick();
    void OKButtonClick();
    void CancelButtonClick();
    void AboutButtonClick();
    void DisplayHint();

    // The file-open dialog of the bitmap edits.
    QFileDialog &OpenDialog1() const { return *openDialog_; }

    bool FirstActivation = false;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Fill();
    void CopyOut();
    void setPositionBounds(SpinEdit &xPos, SpinEdit &yPos, int radius, int width, int height);
    void sizeChanged(const SpinEdit &size, SpinEdit &xPos, SpinEdit &yPos);
    void randomClicked(bool checked, std::initializer_list<SpinEdit *> controls);
    void browseBitmap(QLineEdit &edit);
    void arrangeTabOrder();

    std::unique_ptr<Ui::TSetup> ui_;
    QFileDialog *openDialog_;
};
