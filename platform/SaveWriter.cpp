#include "platform/SaveWriter.h"

#include <algorithm>

namespace platform {

void InlineSaveWriter::put(const std::shared_ptr<Channel>& channel, std::vector<uint8_t>& image, const Note& asked) {
    Channel& c = *channel;
    takeImage(c, image, asked);
    startWrite(c);
    finishWrite(c, runWrite(c));
    if (std::find(finished_.begin(), finished_.end(), channel) == finished_.end()) finished_.push_back(channel);
}

void InlineSaveWriter::deliver() {
    // A written() that puts again lands in finished_, delivered by the next call.
    while (!finished_.empty()) {
        delivering_.swap(finished_);
        for (auto& c : delivering_) takeDone(*c);
        for (auto& c : delivering_) deliverDone(*c);
        delivering_.clear();
    }
}

}  // namespace platform
