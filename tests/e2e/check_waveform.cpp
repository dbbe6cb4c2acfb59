// Decides from a screenshot of the main window whether the waveform view is
// drawn: finds the view's canvas (the largest solid black area) and counts
// the pixels of the sample curve's greens inside it.
//
//   e2e_check_waveform IMAGE.png     exit 0 drawn, 1 not drawn, 2 unreadable
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QTextStream>

namespace {

bool isBlack(QRgb c)
{
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
}

// The sample curve's line (12, 176, 102) and its points (75, 243, 167),
// with room for blending where they cross other curves.
bool isCurveGreen(QRgb c)
{
    return qGreen(c) >= 140 && qGreen(c) - qRed(c) >= 60 && qGreen(c) - qBlue(c) >= 50;
}

// Rows whose longest black run reaches minRun belong to the canvas; the
// canvas is the box around those runs. Null when there is none.
QRect findCanvas(const QImage &image, int minRun)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int bestStart = 0, bestLength = 0, start = 0, length = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (isBlack(row[x])) {
                if (length == 0)
                    start = x;
                ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestStart = start;
                }
            } else {
                length = 0;
            }
        }
        if (bestLength >= minRun)
            box |= QRect(bestStart, y, bestLength, 1);
    }
    return box;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 2) {
        out << "usage: e2e_check_waveform IMAGE.png\n";
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        out << "cannot read " << argv[1] << "\n";
        return 2;
    }
    image = image.convertToFormat(QImage::Format_RGB32);

    const QRect canvas = findCanvas(image, qMax(200, image.width() / 4));
    if (canvas.isNull()) {
        out << "no waveform canvas in " << image.width() << "x" << image.height() << "\n";
        return 1;
    }
    // Leave out the rounded corners of the canvas frame.
    const QRect inner = canvas.adjusted(12, 12, -12, -12);
    long nonBlack = 0, green = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inner.left(); x <= inner.right(); ++x) {
            nonBlack += !isBlack(row[x]);
            green += isCurveGreen(row[x]);
        }
    }
    out << "canvas " << canvas.x() << "," << canvas.y() << " " << canvas.width() << "x"
        << canvas.height() << ": " << nonBlack << " drawn pixels, " << green << " of the waveform\n";
    // A waveform runs across the whole canvas: at least one pixel per column.
    return green >= inner.width() && nonBlack >= green ? 0 : 1;
}
