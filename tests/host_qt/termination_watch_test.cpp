#include "host/qt/termination_watch.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>

#include <sys/eventfd.h>
#include <unistd.h>

using namespace tavelin;

namespace {

bool boxOpen() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

bool fileDialogOpen() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
}

bool menuOpen() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

// A menu of one item, open until it is closed: true when no item was chosen.
bool menuCancelled(QWidget* parent) {
    QMenu menu(parent);
    menu.addAction("Reset");
    return menu.exec(QPoint(10, 10)) == nullptr;
}

// Writes to the descriptor, as the signal handler does, once open() holds; five seconds after
// that, whatever is still open is hidden and the test fails instead of waiting for ever.
void signalWhenOpen(int descriptor, std::function<bool()> open) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, descriptor, open] {
        if (!open()) return;
        timer->stop();
        timer->deleteLater();
        std::uint64_t one = 1;
        ASSERT_EQ(::write(descriptor, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        QTimer::singleShot(5000, [] {
            QWidget* left = nullptr;
            while ((left = QApplication::activePopupWidget()) ||
                   (left = QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a window stayed open: " << left->metaObject()->className();
                left->hide();
            }
        });
    });
    timer->start(10);
}

struct Case {
    const char* name;
    // Whether every window of the case is open.
    std::function<bool()> open;
    // Opens the windows and returns once the outermost has closed: true when each ended as
    // cancelled.
    std::function<bool()> run;
};

TEST(TerminationWatch, ClosesEveryModalWindowAndMenuAsCancelledThenTellsTheOwner) {
    const Case cases[] = {
        {"warning box", boxOpen,
         [] {
             QMessageBox::warning(nullptr, "Chyba!", "Chyba při práci se souborem!");
             return true;
         }},
        {"file dialog", fileDialogOpen,
         [] {
             QFileDialog dialog(nullptr, "Načíst soubor");
             return dialog.exec() == QDialog::Rejected;
         }},
        {"menu", menuOpen, [] { return menuCancelled(nullptr); }},
        {"box over a file dialog",
         [] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             return box && qobject_cast<QFileDialog*>(box->parentWidget());
         },
         [] {
             QFileDialog dialog(nullptr, "Uložit soubor");
             QTimer::singleShot(0, &dialog, [&dialog] {
                 QMessageBox::warning(&dialog, "Chyba!", "Soubor již existuje.");
             });
             return dialog.exec() == QDialog::Rejected;
         }},
        {"menu over a warning box", [] { return boxOpen() && menuOpen(); },
         [] {
             QMessageBox box(QMessageBox::Warning, "Chyba!", "Chyba!", QMessageBox::Ok);
             bool cancelled = false;
             QTimer::singleShot(0, &box, [&box, &cancelled] { cancelled = menuCancelled(&box); });
             box.exec();
             return cancelled;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        int told = 0;
        bool openWhenTold = true;
        {
            TerminationWatch watch(descriptor, [&] {
                ++told;
                openWhenTold =
                    QApplication::activeModalWidget() || QApplication::activePopupWidget();
            });
            signalWhenOpen(descriptor, c.open);
            EXPECT_TRUE(c.run());
        }
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(openWhenTold) << "the owner was told before every window had closed";
        // Read empty, so that the notifier stays quiet until the next signal.
        std::uint64_t count;
        EXPECT_EQ(::read(descriptor, &count, sizeof count), -1);
        EXPECT_EQ(errno, EAGAIN);
        close(descriptor);
    }
}

} // namespace
