#include <QApplication>
#include <clocale>

#include "app/ui/Artwork.h"
#include "app/ui/StartAhead.h"
#include "app/ui/TorvApplication.h"

int main(int argc, char* argv[]) {
    torv::ui::StartAhead ahead;  // runs while Qt loads
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(torv::ui::programIcon());
    torv::ui::TorvApplication torv(QApplication::arguments(), &ahead);
    return torv.run();
}
