#pragma once

#include <QImage>
#include <QWidget>

namespace tavelin {

// The emulator's only top-level window: a fixed 660 x 420 client area that shows the host's
// backing image. Closing it asks the machine to quit.
class MainWindow : public QWidget {
public:
    static constexpr int ClientWidth = 660;
    static constexpr int ClientHeight = 420;

    explicit MainWindow(const QImage& backing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const QImage& backing_;
};

} // namespace tavelin
