// The pictures of the picture edition: read from the data folder's "Images"
// folder, decoded straight to the size they are drawn at, and the warning
// for a picture that cannot be read, given once when a screen opens.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <tuple>

class QPainter;
class QWidget;

namespace torv::ui {

enum class PictureMode {
    Fit,           // proportions kept, centred in the box on white
    Stretch,       // the whole box
    Presentation,  // at most half the box each way, centred (the box is the screen)
};

struct LoadedPicture {
    QImage image;  // null when the picture could not be read
    QRect rect;    // where it is drawn inside its box
    QString path;  // the full path, for the warning
    bool ok() const { return !image.isNull(); }
};

// The full path of picture `name`.
QString picturePath(const std::string& dataFolder, const std::string& name);

// Reads `name` for a box of `box` pixels, decoded at the size drawn. A
// missing, truncated, unknown or oversized file gives a null image.
LoadedPicture loadPicture(const std::string& dataFolder, const std::string& name, QSize box,
                          PictureMode mode, double screenDpiX = 96, double screenDpiY = 96);

// The pictures one screen draws, each read once for its box; the paths that
// failed are told once, by warnFailures().
class PictureSet {
public:
    explicit PictureSet(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
    const LoadedPicture& get(const std::string& name, QSize box, PictureMode mode);
    // "Error loading %s" with the warning icon, once per path not yet told.
    void warnFailures(QWidget* parent);
    void clear() { pictures_.clear(); }

private:
    std::string dataFolder_;
    std::map<std::tuple<std::string, int, int, int>, LoadedPicture> pictures_;
    std::set<QString> told_;
};

// Fills `box` (in the painter's coordinates) with white and draws the picture there.
void drawPicture(QPainter& painter, const QRect& box, const LoadedPicture& picture,
                 bool whiteFill = true);

}  // namespace torv::ui
