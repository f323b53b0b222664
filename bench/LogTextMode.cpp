// tarvel-bench log-text BYTES: writes BYTES bytes of a made-up server log to the standard output,
// the same bytes every time, at hundreds of megabytes a second. Lines carry a timestamp, a level
// (INFO, WARN or ERROR), a component and words of English and Russian (UTF-8), numbers and
// e-mail-like addresses. What bench/search-regex.sh looks for never occurs in it: no "timeout",
// no "FATAL", no address in ".ru", no word of its five followed by digits, no "перезагрузка".
#include "ProcessModes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvel::bench {

namespace {

// The seed is fixed and each draw depends only on the state before it, so every run yields the
// same sequence. The products wrap modulo 2^64, which unsigned arithmetic allows.
class Random {
public:
    std::uint64_t next() {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be zero. The remainder is very slightly uneven, which does not
    // matter for such small n.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t m_state = 4711;
};

constexpr std::array<std::string_view, 46> EnglishWords = {
    "request", "user",   "session", "cache", "disk",     "write",     "read",    "block",
    "server",  "client", "handler", "queue", "worker",   "retry",     "update",  "commit",
    "index",   "query",  "table",   "lock",  "released", "acquired",  "started", "finished",
    "stopped", "panic",  "abort",   "crash", "halt",     "stall",     "slow",    "ok",
    "failed",  "closed", "opened",  "sent",  "received", "bytes",     "from",    "to",
    "in",      "at",     "with",    "after", "before",   "connection"};
constexpr std::array<std::string_view, 15> RussianWords = {
    "обработано", "запрос", "пользователь", "ошибка", "соединение", "сервер", "ответ",   "успешно",
    "данные",     "файл",   "загрузка",     "отказ",  "время",      "Москва", "проверка"};
constexpr std::array<std::string_view, 6> FirstNames = {"ivan", "olga",   "petr",
                                                        "anna", "sergey", "maria"};
constexpr std::array<std::string_view, 5> LastNames = {"petrov", "ivanova", "smirnov", "kuznetsova",
                                                       "popov"};
constexpr std::array<std::string_view, 4> Hosts = {"mail.com", "corp.net", "example.org",
                                                   "post.de"};
constexpr std::array<std::string_view, 5> Components = {"worker", "db", "net", "http", "io"};

// Writes value in decimal with leading zeros up to width, which is a minimum and never cuts: 7
// with width 3 gives "007", 123 with width 2 stays "123".
void appendNumber(std::string& out, std::uint64_t value, int width = 0) {
    // The largest 64-bit value has 20 digits, so 24 places are enough.
    char digits[24];
    int length = 0;
    // The digits come out lowest first; testing after the step lets zero still produce one digit.
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = length; pad < width; ++pad) {
        out += '0';
    }
    // Reading the digits backwards restores their order.
    while (length > 0) {
        out += digits[--length];
    }
}

// A clock that runs forward by a few milliseconds a line, from 2024-03-17 00:00:00.000.
struct Clock {
    std::uint64_t milliseconds = 0;

    // Splits the running count into fields by division: 90,061,005 ms is 90,061 s, which gives day
    // 17 + 1, hour 25 % 24 = 1, minute 1, second 1, so "2024-03-18 01:01:01.005".
    void append(std::string& out) const {
        const std::uint64_t seconds = milliseconds / 1000;
        out += "2024-03-";
        appendNumber(out, 17 + seconds / 86400, 2);
        out += ' ';
        appendNumber(out, seconds / 3600 % 24, 2);
        out += ':';
        appendNumber(out, seconds / 60 % 60, 2);
        out += ':';
        appendNumber(out, seconds % 60, 2);
        out += '.';
        appendNumber(out, milliseconds % 1000, 3);
    }
};

// Each field takes its own draws from the one generator, so adding, dropping or reordering a draw,
// or resizing a word table, changes the bytes of everything after it.
void appendLine(std::string& out, Random& random, Clock& clock) {
    // Adds 0 to 39 ms, so neighbouring lines may share a timestamp but time never runs back.
    clock.milliseconds += random.below(40);
    clock.append(out);
    const std::size_t level = random.below(100);
    // Of 100 equally likely values, 80 give INFO, 12 WARN and 8 ERROR.
    out += level < 80 ? " INFO [" : level < 92 ? " WARN [" : " ERROR [";
    out += Components[random.below(Components.size())];
    out += '-';
    appendNumber(out, random.below(16));
    out += ']';
    // A line has 5 to 12 tokens after its component.
    const std::size_t tokens = 5 + random.below(8);
    for (std::size_t i = 0; i < tokens; ++i) {
        out += ' ';
        // Shares out of 20: 11 English words, 4 Russian words, one "id=", one "took ... ms", 2
        // addresses and one "size=".
        const std::size_t kind = random.below(20);
        if (kind < 11) {
            out += EnglishWords[random.below(EnglishWords.size())];
        } else if (kind < 15) {
            out += RussianWords[random.below(RussianWords.size())];
        } else if (kind < 17) {
            out += kind == 15 ? "id=" : "took ";
            appendNumber(out, random.below(100000));
            if (kind == 16) {
                out += " ms";
            }
        } else if (kind < 19) {
            out += FirstNames[random.below(FirstNames.size())];
            out += '.';
            out += LastNames[random.below(LastNames.size())];
            // About a third of the addresses get a number from 0 to 99 after the last name.
            if (random.below(3) == 0) {
                appendNumber(out, random.below(100));
            }
            out += '@';
            out += Hosts[random.below(Hosts.size())];
        } else {
            out += "size=";
            appendNumber(out, random.below(10000000));
        }
    }
    out += '\n';
}

}  // namespace

// The generator and the clock live across chunks, so a shorter log is a prefix of a longer one.
// Zero bytes writes nothing and succeeds; text that is no number makes stoll throw.
int runLogTextMode(const std::vector<std::string>& args) {
    const long long total = std::stoll(args[0]);
    if (total < 0) {
        throw std::runtime_error("BYTES must not be negative");
    }
    Random random;
    Clock clock;
    std::string chunk;
    long long written = 0;
    while (written < total) {
        chunk.clear();
        // Whole lines are added until the chunk reaches 1 MiB, so it usually ends a little above
        // that; large chunks keep the number of writes low.
        while (chunk.size() < (1 << 20)) {
            appendLine(chunk, random, clock);
        }
        // The last chunk is cut to the bytes still owed, which can end the output inside a line or
        // even inside a two-byte Russian letter. With BYTES 100 a full chunk is built and its
        // first 100 bytes are written.
        const auto length =
            static_cast<std::size_t>(std::min<long long>(total - written, chunk.size()));
        if (std::fwrite(chunk.data(), 1, length, stdout) != length) {
            throw std::runtime_error("cannot write the log");
        }
        written += static_cast<long long>(length);
    }
    // Bytes may still wait in the stdio buffer, so a late write error shows only here.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tarvel::bench
