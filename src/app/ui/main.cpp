#include <QApplication>
#include <clocale>

#include "app/ui/Artwork.h"
#include "app/ui/TorvApplication.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(torv::ui::programIcon());
    torv::ui::TorvApplication torv(QApplication::arguments());
    return torv.run();
}
