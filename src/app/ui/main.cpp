#include <QApplication>
#include <clocale>
#include <exception>
#include <string>

#include "app/ui/Artwork.h"
#include "platform/ui/QtPorts.h"
#include "app/ui/StartAhead.h"
#include "app/ui/TorvApplication.h"

int main(int argc, char* argv[]) {
    torv::ui::StartAhead ahead;  // runs while Qt loads
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(torv::ui::programIcon());
    try {
        torv::ui::TorvApplication torv(QApplication::arguments(), &ahead);
        return torv.run();
    } catch (const std::exception& e) {
        // The last resort: a fault of ours ends with a message, never an abort.
        torv::ui::showMessageBox(nullptr, std::string("TORV cannot continue: ") + e.what(), "TORV",
                                 torv::Icon::Error, torv::Buttons::Ok);
        return 3;
    }
}
