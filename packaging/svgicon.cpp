// Renders the program's one SVG icon, so that every picture of the icon comes from it.
//   svgicon IN.svg SIZE OUT.png   the icon at SIZE x SIZE pixels, antialiased, for the desktop's
//                                 icon theme
//   svgicon --xpm IN.svg OUT.xpm  the icon at 32 x 32 in the 16 colours of the classic palette,
//                                 as the XPM source that the window's icon is compiled from; its
//                                 array is named after OUT (tarvel_icon.xpm: tarvel_icon_xpm)
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstdio>
#include <optional>

namespace {

struct PaletteColour {
    QRgb rgb;
    char key;  // the colour's character in the XPM
};

// The 16 colours of the classic palette.
constexpr std::array<PaletteColour, 16> Palette{{
    {0x000000, '#'},
    {0x800000, 'm'},
    {0x008000, 'g'},
    {0x808000, 'y'},
    {0x000080, 'o'},
    {0x800080, 'p'},
    {0x008080, 't'},
    {0xC0C0C0, 's'},
    {0x808080, '-'},
    {0xFF0000, 'r'},
    {0x00FF00, 'l'},
    {0xFFFF00, 'Y'},
    {0x0000FF, 'b'},
    {0xFF00FF, 'f'},
    {0x00FFFF, '+'},
    {0xFFFFFF, '.'},
}};
constexpr char TransparentKey = ' ';

std::optional<QImage> render(const QString& svgPath, int size) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        return std::nullopt;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The palette entry nearest to `pixel`, or -1 for a pixel that is more transparent than not.
int nearestColour(QRgb pixel) {
    if (qAlpha(pixel) < 128) {
        return -1;
    }
    int best = 0;
    int bestDistance = 0;
    for (int i = 0; i < static_cast<int>(Palette.size()); ++i) {
        const QRgb c = Palette[static_cast<std::size_t>(i)].rgb;
        const int dr = qRed(pixel) - qRed(c);
        const int dg = qGreen(pixel) - qGreen(c);
        const int db = qBlue(pixel) - qBlue(c);
        const int distance = dr * dr + dg * dg + db * db;
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QByteArray sixteenColourXpm(const QImage& image, const QByteArray& arrayName) {
    std::array<bool, Palette.size()> used{};
    QByteArrayList rows;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const int colour = nearestColour(image.pixel(x, y));
            if (colour < 0) {
                row += TransparentKey;
            } else {
                used[static_cast<std::size_t>(colour)] = true;
                row += Palette[static_cast<std::size_t>(colour)].key;
            }
        }
        rows << row;
    }
    QByteArrayList colours{QByteArray(1, TransparentKey) + " c None"};
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        if (used[i]) {
            colours << QByteArray(1, Palette[i].key) + " c #" +
                           QByteArray::number(Palette[i].rgb, 16).rightJustified(6, '0').toUpper();
        }
    }
    QByteArray text = "/* XPM */\nstatic const char* const " + arrayName + "[] = {\n";
    text += '"' + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) +
            ' ' + QByteArray::number(colours.size()) + " 1\",\n";
    for (const QByteArray& line : colours + rows) {
        text += '"' + line + "\",\n";
    }
    text.chop(2);
    text += "\n};\n";
    return text;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

int usage() {
    std::fprintf(stderr,
                 "usage: svgicon IN.svg SIZE OUT.png\n       svgicon --xpm IN.svg OUT.xpm\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    const QByteArray first = argv[1];
    const bool xpm = first == "--xpm";
    const QString svgPath = QString::fromLocal8Bit(xpm ? argv[2] : argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[3]);
    bool sizeOk = true;
    const int size = xpm ? 32 : QByteArray(argv[2]).toInt(&sizeOk);
    if (!sizeOk || size < 1 || size > 4096) {
        return usage();
    }
    const std::optional<QImage> image = render(svgPath, size);
    if (!image) {
        std::fprintf(stderr, "svgicon: cannot read %s\n", qPrintable(svgPath));
        return 1;
    }
    const bool written =
        xpm ? writeFile(outPath,
                        sixteenColourXpm(*image,
                                         QFileInfo(outPath).completeBaseName().toLatin1() + "_xpm"))
            : image->save(outPath, "PNG");
    if (!written) {
        std::fprintf(stderr, "svgicon: cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    return 0;
}
