#include <QApplication>
#include <QIcon>
#include <clocale>

#include "app/ui/TorvApplication.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/torv/torv.png")));
    torv::ui::TorvApplication torv(QApplication::arguments());
    return torv.run();
}
