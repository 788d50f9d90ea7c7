// Controls that show a picture of the picture edition: a picture area
// (white, the picture fitted and centred) and a push button drawn as its
// picture alone.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "administration/ui/Pictures.h"

namespace torv::ui {

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent);
    void setPicture(const LoadedPicture* picture);
    const LoadedPicture* picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LoadedPicture* picture_ = nullptr;
};

// Owner-drawn: the picture over the whole button (white where it has none),
// a focus rectangle when it has the focus, shifted by a pixel while pressed.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent);
    void setPicture(const LoadedPicture* picture);
    const LoadedPicture* picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LoadedPicture* picture_ = nullptr;
};

}  // namespace torv::ui
