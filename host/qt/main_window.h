#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace tavelin {

// The emulator's only top-level window: a fixed 660 x 420 client area that shows the host's
// backing image. Closing it calls closed, which asks the machine to quit.
class MainWindow : public QWidget {
public:
    static constexpr int ClientWidth = 660;
    static constexpr int ClientHeight = 420;

    MainWindow(const QImage& backing, std::function<void()> closed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const QImage& backing_;
    std::function<void()> closed_;
};

} // namespace tavelin
