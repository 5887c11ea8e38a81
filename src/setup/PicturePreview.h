#pragma once

#include <QLabel>

class QFileDialog;

namespace caromba
{

// A thumbnail of the picture selected in a file dialog, beside its list, so that a user
// choosing among photos sees them. Shows nothing for a folder or a file that holds no
// picture Qt can read.
class PicturePreview : public QLabel
{
    Q_OBJECT
public:
    static constexpr int Side = 160;

    // Adds a preview to the (Qt-drawn, not native) dialog; the dialog owns it.
    static PicturePreview *attachTo(QFileDialog &dialog);

    void showPicture(const QString &path);

private:
    explicit PicturePreview(QWidget *parent);
};

} // namespace caromba
