// Writes a phone-sized JPEG (4032 × 3024) with the detail of a real photo:
// smooth gradients, hard edges and sensor-like noise, so that the codec does
// as much work as on a camera picture.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-test-photo OUT.jpg\n");
        return 2;
    }
    QImage photo(4032, 3024, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, photo.height());
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(0.6, QColor(230, 200, 160));
    sky.setColorAt(1, QColor(60, 90, 40));
    painter.fillRect(photo.rect(), sky);
    QRandomGenerator random(42);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 80 + random.bounded(150), 60 + random.bounded(190)));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(4032), random.bounded(3024)), 20 + random.bounded(300),
                            20 + random.bounded(200));
    }
    painter.end();
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return photo.save(QString::fromLocal8Bit(argv[1]), "JPEG", 90) ? 0 : 1;
}
