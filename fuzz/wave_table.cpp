// libFuzzer target for the stage wave-table reader: junk is refused with a one-line
// WaveTableError naming the line; a table taken holds entries within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "game/enemy/TekiMaker.h"
#include "game/enemy/WaveTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto entries = enemy::parseWaveTable("fuzz.waves", text);
        if (entries.size() > size_t(TekiMaker::TEKI_ORDER_MAX)) std::abort();
        for (const TekiOrder& o : entries) {
            if (o.startCnt < 0 || o.startCnt > enemy::kLastStartCnt) std::abort();
            if (!(o.shurui >= 0 && o.shurui < TekiMaker::TEKI_SHURUI_NUM) && o.shurui != enemy::kKeyItem) std::abort();
            if (o.ugokiNo < 0 || o.ugokiNo > 39 || o.shotNo < 0 || o.shotNo > 32) std::abort();
        }
    } catch (const enemy::WaveTableError& e) {
        std::string m = e.what();
        fuzzcheck::oneLine(m);
        if (m.rfind("fuzz.waves line ", 0) != 0) std::abort();
    }
    return 0;
}
