/*
 * Draws the model's chart through a QtCanvas, either into an image for export or straight onto the
 * preview pane, and writes images to disk. An export is drawn on a tall sheet first, because the
 * height to keep is read from the model after drawing.
 */
#include "groups/ui/ChartImage.h"

#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "printing/ui/QtCanvas.h"

namespace torv::ui {

namespace {

// An inch is 0.0254 m, so 96 dpi gives 3779.5, rounded to 3780.
int dotsPerMeter(int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); }

}  // namespace

QImage chartImage(ChartBuilderModel& model, int dpiX, int dpiY) {
    QImage drawn(750, 2000, QImage::Format_RGB32);
    drawn.setDotsPerMeterX(dotsPerMeter(dpiX));
    drawn.setDotsPerMeterY(dotsPerMeter(dpiY));
    // The block ends the painter before the sheet is read as a source below.
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        QtCanvas canvas(painter, dpiX, dpiY);
        model.draw(canvas, ReportFonts::forSurface(dpiX, dpiY), Rect{2, 2, 748, 1998}, true);
    }
    // At least one row, since a QImage of height 0 is null; a needed height of 2300 is cut to
    // 2000.
    const int height = std::clamp(model.neededHeight(), 1, drawn.height());
    QImage image(752, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(drawn.dotsPerMeterX());
    image.setDotsPerMeterY(drawn.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), drawn, QRect(0, 0, 750, height));
    return image;
}

void paintChartPreview(QPainter& painter, ChartBuilderModel& model, int width, int height, int dpiX, int dpiY) {
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    if (!model.testValid()) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Error."));
        return;
    }
    QtCanvas canvas(painter, dpiX, dpiY);
    model.draw(canvas, ReportFonts::forSurface(dpiX, dpiY), Rect{5, -7, width - 5, height - 5}, false);
}

bool saveChartImage(const QImage& image, const QString& path) {
    return saveChartImage(image, path, path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP");
}

bool saveChartImage(const QImage& image, const QString& path, const char* format) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, format)) {
        // Makes sure the half-written temporary file never replaces the target.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace torv::ui
