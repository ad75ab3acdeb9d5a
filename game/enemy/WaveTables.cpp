/*
 * Turns the text of the stage files into lists of enemy orders, and such lists back into text. The
 * first call to stageWaves runs every stage's file through parseWaveTable and keeps the results in
 * one static array, so a bad or missing file shows up there as a WaveTableError. The parser takes
 * one line at a time: it cuts the comment, reads the numbers, checks them against kFields and
 * appends an order. dumpWaves prints the list stageWaves returns, in the same column order.
 */
#include "game/enemy/WaveTables.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "content/stages/StageFiles.h"
#include "engine/QuoteText.h"
#include "game/enemy/TekiMaker.h"

namespace enemy {

namespace {

// Both bounds are inclusive. The rows of kFields must stay in column order, because the parser
// checks number i of a line against row i.
struct Field {
    const char* name;
    int min, max;
};
// The six numbers of an entry and the values each may take.
constexpr std::array<Field, 6> kFields{{
    {"startCnt", 0, kLastStartCnt},
    {"shurui", 0, kKeyItem},
    {"posX", -10000, 10000},
    {"posY", -10000, 10000},
    {"ugokiNo", 0, 39},
    {"shotNo", 0, 32},
}};

std::string stageFileName(int64_t stageNo) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%02d.waves", int(stageNo));
    return name;
}

}  // namespace

std::vector<TekiOrder> parseWaveTable(std::string_view fileName, std::string_view text) {
    std::vector<TekiOrder> out;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string_view content = line.substr(0, line.find('#'));
        // Builds the error and leaves the throw to the caller. lineNo counts from 1 and includes
        // blank and comment lines, so it matches a text editor.
        auto fail = [&](const std::string& why) {
            return WaveTableError(std::string(fileName) + " line " + std::to_string(lineNo) + ": " + why);
        };
        std::array<int, 6> v{};
        size_t count = 0;
        const char* p = content.data();
        const char* stop = p + content.size();
        while (true) {
            while (p < stop && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
            if (p == stop) break;
            if (count == v.size()) throw fail("more than six numbers in " + engine::quoteText(line));
            int n = 0;
            // from_chars stops at the first character it cannot use: 12a stops at the a and 1.5 at
            // the point, and endsWell then refuses both. A number too big for int sets r.ec and
            // gets the same error.
            auto r = std::from_chars(p, stop, n);
            bool endsWell = r.ptr == stop || *r.ptr == ' ' || *r.ptr == '\t' || *r.ptr == '\r';
            if (r.ec != std::errc() || !endsWell) {
                const char* q = p;
                while (q < stop && *q != ' ' && *q != '\t' && *q != '\r') ++q;
                throw fail(engine::quoteText(std::string_view(p, size_t(q - p))) +
                           " is not a whole number (an entry is startCnt shurui posX posY ugokiNo shotNo)");
            }
            v[count++] = n;
            p = r.ptr;
        }
        if (count == 0) continue;  // a blank or comment line
        if (count < v.size())
            throw fail("only " + std::to_string(count) + " numbers; an entry is startCnt shurui posX posY ugokiNo shotNo");
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] < kFields[i].min || v[i] > kFields[i].max)
                throw fail(std::string(kFields[i].name) + " " + std::to_string(v[i]) + " is outside " +
                           std::to_string(kFields[i].min) + " … " + std::to_string(kFields[i].max));
        // The range check lets shurui run up to 100 for the key item's sake, so the gap between
        // the last enemy kind and 100 is refused here.
        if (v[1] >= TekiMaker::TEKI_SHURUI_NUM && v[1] != kKeyItem)
            throw fail("shurui " + std::to_string(v[1]) + " is neither an enemy kind (0 … 29) nor the key item (100)");
        // Tested only when a further entry is complete, so comments and blank lines may still
        // follow a full table.
        if (out.size() == size_t(TekiMaker::TEKI_ORDER_MAX))
            throw fail("more than " + std::to_string(TekiMaker::TEKI_ORDER_MAX) + " entries");
        out.emplace_back(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return out;
}

const std::vector<TekiOrder>& stageWaves(int64_t stageNo) {
    // Built once. If the builder throws, the static stays uninitialised and the next call reads
    // the files again.
    static const std::array<std::vector<TekiOrder>, kStageCount + 1> tables = [] {
        std::array<std::vector<TekiOrder>, kStageCount + 1> t;  // entry 0: every other stage
        auto files = content::stages::stageFiles();
        for (int s = 1; s <= kStageCount; ++s) {
            std::string name = stageFileName(s);
            bool found = false;
            for (const auto& f : files)
                if (f.name == name) {
                    t[size_t(s)] = parseWaveTable(f.name, f.text);
                    found = true;
                }
            if (!found) throw WaveTableError(name + ": the stage's wave table is missing");
        }
        return t;
    }();
    // The range is tested on the 64-bit number before the cast; 0, 11 or -1 reads entry 0, which
    // the builder leaves empty.
    return tables[stageNo >= 1 && stageNo <= kStageCount ? size_t(stageNo) : 0];
}

std::string dumpWaves(int64_t stageNo) {
    std::string out;
    for (const TekiOrder& o : stageWaves(stageNo)) {
        for (int v : {o.startCnt, o.shurui, o.posX, o.posY, o.ugokiNo, o.shotNo}) {
            out += std::to_string(v);
            out += ' ';
        }
        // Turns the space after the sixth number into the line end.
        out.back() = '\n';
    }
    return out;
}

}  // namespace enemy
