// The background picture of every test screen: a pale blue, cloud-like
// texture of 1280 x 1040 pixels made by our own code, stretched once to the
// screen size and shared by all screens for the rest of the run.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace torv::ui {

// The picture at its own size (24-bit RGB), the same on every run.
const QImage& backgroundPicture();
// The picture stretched smoothly to `size`; made on the first request and
// kept (a request for another size replaces the kept copy).
const QPixmap& stretchedBackground(QSize size);
// Starts making the picture and its stretch to `size` on a thread, so the
// first test screen does not compute them under the patient's eyes (0.3 to
// 0.5 s); the first use of either waits for the thread. Once per run.
void prepareBackgroundAhead(QSize size);
// True once that thread is done (and the stretch can be taken without a wait).
bool backgroundAheadReady();

}  // namespace torv::ui
