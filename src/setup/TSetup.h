#pragma once

#include "core/SaverSettingsRecord.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

class QLineEdit;
namespace Ui
{
class TSetup;
}

namespace caromba
{

class SpinEdit;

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

    // The form's state, for those who watch it.
    bool firstActivation() const { return FirstActivation; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct NumberField {
        SpinEdit *control;
        std::int16_t SaverSettingsRecord::*field;
    };
    // The twelve ball controls, then gravity and friction.
    static constexpr std::size_t BallNumbers = 12;
    std::array<NumberField, BallNumbers + 2> numberFields() const;

    void Fill();
    void CopyOut();
    void setPositionBounds(SpinEdit &xPos, SpinEdit &yPos, int low, int highX, int highY);
    void sizeChanged(const SpinEdit &size, SpinEdit &xPos, SpinEdit &yPos);
    void randomClicked(bool checked, std::initializer_list<SpinEdit *> controls);
    void browseBitmap(QLineEdit &edit);
    void arrangeTabOrder();

    bool FirstActivation = false;

    std::unique_ptr<Ui::TSetup> ui_;
};

// The setup dialog while it exists: set by whoever creates it, cleared when it goes.
extern TSetup *Setup;

} // namespace caromba
