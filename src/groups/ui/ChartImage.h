// The chart as users take it away: the decorated drawing made into an image
// for the clipboard and for files, and the undecorated drawing of the preview.
#pragma once

#include <QImage>
#include <QString>

#include "groups/ChartBuilderModel.h"

class QPainter;

namespace torv::ui {

// Decorated into a 750 x 2000 image at the given resolution, rectangle
// (2, 2, 748, 1998); then 752 pixels wide and the needed height high (never
// more than the 2000 rows drawn), white beside the drawing.
QImage chartImage(ChartBuilderModel& model, int dpiX, int dpiY);

// The pane's drawing: white, then the chart undecorated into the client
// rectangle moved in by 5 at the sides and bottom and up by 7 at the top, or
// "Error." centred for a test that is not valid.
void paintChartPreview(QPainter& painter, ChartBuilderModel& model, int width, int height, int dpiX, int dpiY);

// ".png" (any letter case) writes PNG, anything else BMP, through a temporary
// file renamed over the target, so a failed write leaves the old file whole.
bool saveChartImage(const QImage& image, const QString& path);
// The same with the format given ("BMP" or "PNG").
bool saveChartImage(const QImage& image, const QString& path, const char* format);

}  // namespace torv::ui
