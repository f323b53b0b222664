// tarvel-bench plaintext FILE OFFSET SIZE [ENCODING]: the peer of the refresh, a stock
// QPlainTextEdit of the view's size and font given the same region with setPlainText, timed warm
// as the refresh is.
#include "AlternatingRegion.h"
#include "OffscreenApp.h"
#include "PaintCounter.h"
#include "ProcessModes.h"
#include "WarmRuns.h"

#include <QCoreApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <vector>

namespace tarvel::bench {

namespace {

// A text of only long lines takes QPlainTextEdit tens of seconds a run: the runs stop once they
// have taken this long, after two at least (one warm).
constexpr double BudgetMs = 30'000;

// Characters the document holds for `text`: CR LF counts as one line break, and the document
// adds one paragraph separator at its end.
qsizetype documentLength(const QString& text) {
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        pairs += text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n');
    }
    return text.size() - pairs + 1;
}

}  // namespace

// One run reads the region with pread, turns zero bytes into blanks, decodes it (as UTF-8 when
// ENCODING is UTF-8, else as Latin-1, the cheapest decoding, which favours the peer), sets it
// with setPlainText and paints the editor once, synchronously.
int runPlainTextMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const AlternatingRegion region(file, std::stoll(args[1]), std::stoll(args[2]));
    const bool utf8 = encodingArgument(args, 3) == TextEncoding::Utf8;
    auto decode = [utf8](std::string_view bytes) {
        const auto n = static_cast<qsizetype>(bytes.size());
        return utf8 ? QString::fromUtf8(bytes.data(), n) : QString::fromLatin1(bytes.data(), n);
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + file);
    }
    OffscreenApp app;
    QPlainTextEdit edit;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::TypeWriter);
    edit.setFont(font);
    edit.setReadOnly(true);
    edit.resize(649, 465);
    edit.show();
    QCoreApplication::processEvents();

    const auto size = static_cast<std::size_t>(region.size());
    std::vector<char> buffer(size);
    PaintCounter paints(edit.viewport());
    const WarmRunsResult result = timeWarmRuns(
        11,
        [&](int run) {
            std::size_t got = 0;
            while (got < size) {
                const ssize_t n =
                    ::pread(fd, buffer.data() + got, size - got,
                            static_cast<off_t>(region.offsetOf(run)) + static_cast<off_t>(got));
                if (n <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(n);
            }
            for (char& c : buffer) {
                c = c == '\0' ? ' ' : c;
            }
            edit.setPlainText(decode(std::string_view(buffer.data(), got)));
            edit.repaint();
            QCoreApplication::processEvents();
        },
        [&](int run) {
            if (edit.document()->characterCount() != documentLength(decode(region.textOf(run)))) {
                throw std::runtime_error("the editor does not hold the region");
            }
            if (paints.take() == 0) {
                throw std::runtime_error("the editor was not painted");
            }
        },
        BudgetMs);
    ::close(fd);
    std::cerr << "plaintext: median of " << result.warmRuns << " warm runs\n";
    std::cout << result.medianMs << '\n';
    return 0;
}

}  // namespace tarvel::bench
