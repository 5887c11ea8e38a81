/*
 * Builds the About box from its generated form, then sets the frame, fonts, colours and texts in
 * code, and closes it on its button.
 */
#include "setup/TAboutForm.h"

#include "raster/PixelFont.h"
#include "ui_about.h"
#include "widgets/DialogFrame.h"

namespace caromba
{

namespace
{
// Black text on the window colour, also where the control is disabled.
void paintBlack(QWidget &widget)
{
    QPalette palette = widget.palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        // The active group's Base goes to all three groups, so the background does not change when
        // the window loses focus or the control is disabled.
        palette.setColor(group, QPalette::Base, palette.color(QPalette::Active, QPalette::Base));
    }
    widget.setPalette(palette);
}
} // namespace

TAboutForm *AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutForm>())
{
    // Creates the controls that ui_ points to, so it must come before every other use of them.
    ui_->setupUi(this);
    makeDialogFrame(*this, QSize(417, 429));
    ui_->ProgramName->setFont(pixelFont(QStringLiteral("Times New Roman"), 32));
    ui_->Copyright->setFont(pixelFont(QStringLiteral("Arial"), 13));
    ui_->Memo1->setFont(pixelFont(QStringLiteral("Arial"), 11));
    for (QWidget *widget :
         {static_cast<QWidget *>(ui_->ProgramName), static_cast<QWidget *>(ui_->Copyright),
          static_cast<QWidget *>(ui_->Memo1)})
        paintBlack(*widget);
    ui_->Panel2->setBackgroundRole(QPalette::Base);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Runs after setupUi, so its texts replace those the form gave these two labels.
    FormCreate();
    ui_->Button1->setFocus();
}

TAboutForm::~TAboutForm()
{
    // Clears the global pointer only if it names this box, so that destroying another one leaves
    // it alone.
    if (AboutForm == this)
        AboutForm = nullptr;
}

void TAboutForm::FormCreate()
{
    ui_->ProgramName->setText(QStringLiteral("Caromba 1.1"));
    ui_->Copyright->setText(tr("No rights reserved: copy it, share it, enjoy it."));
}

void TAboutForm::Button1Click()
{
    // AboutForm is cleared by the destructor, not here.
    close();
}

} // namespace caromba
