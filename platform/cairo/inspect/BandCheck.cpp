// The check of the bands a window frame left as they were: each is drawn again from its record's
// words, by a band list of its own, and compared with what the memory holds.
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "platform/cairo/BandList.h"
#include "platform/cairo/ShapeWords.h"
#include "platform/cairo/Targets.h"
#include "platform/cairo/inspect/Inspect.h"

namespace platform::cairo {

namespace {

using namespace shapewords;

std::shared_ptr<const BandImage> imageAt(const BandRecord& record, std::uint64_t address)
{
    for (const auto& image : record.images())
        if (word(image.get()) == address) return image;
    return nullptr;
}

// The calls the record's words were made from, made again in order; false for words that name no
// call of the band list.
bool remake(const BandRecord& record, BandList& list)
{
    for (std::size_t shape = 0; shape < record.shapeCount(); ++shape) {
        const std::span<const std::uint64_t> words = record.shapeWords(shape);
        for (std::size_t at = 0; at < words.size();) {
            const std::uint64_t kind = words[at];
            const auto count = static_cast<std::size_t>(wordsOf(kind));
            if (count == 0 || at + count > words.size()) return false;
            const std::uint64_t* w = words.data() + at;
            const auto n = [w](int i) { return number(w[i]); };
            switch (kind) {
            case kLine: list.addLine(n(1), n(2), n(3), n(4), n(5), colour(w[6], w[7])); break;
            case kDisc: list.addDisc(n(1), n(2), n(3), colour(w[4], w[5])); break;
            case kRing: list.addRing(n(1), n(2), n(3), n(4), colour(w[5], w[6])); break;
            case kRect: list.addRect(n(1), n(2), n(3), n(4), colour(w[5], w[6])); break;
            case kFill: list.fill(colour(w[1], w[2])); break;
            case kImage: list.addImage(imageAt(record, w[1]), high(w[2]), low(w[2])); break;
            case kMask:
                list.addMask(imageAt(record, w[1]), high(w[2]), low(w[2]), static_cast<std::uint32_t>(w[3]));
                break;
            default: return false;
            }
            at += count;
        }
    }
    return true;
}

}  // namespace

SkippedBands& SkippedBands::operator+=(const SkippedBands& more)
{
    frames += more.frames;
    drawn += more.drawn;
    skipped += more.skipped;
    throughCairo += more.throughCairo;
    wrong += more.wrong;
    return *this;
}

SkippedBands checkLastFrame(ID2D1RenderTarget* target)
{
    static std::shared_ptr<const BandRecord> checked;  // held, so that no later record takes its address
    SkippedBands counts;
    auto* window = dynamic_cast<HwndTarget*>(target);
    const HwndTarget::Held* held = window != nullptr ? window->lastHeld() : nullptr;
    // Only the frame presented last, drawn into the backend's memory, tells which bands it drew.
    if (held == nullptr || held->record == nullptr || held->record.get() != window->presented() || held->record == checked)
        return counts;
    checked = held->record;
    const BandRecord& record = *held->record;
    const std::vector<std::uint8_t>& drawn = window->canvas().bandsDrawn();
    if (static_cast<int>(drawn.size()) != record.bands()) return counts;
    ++counts.frames;
    BandList list;
    list.drawRowsWith(window->canvas().rowKernels());
    const bool remade = remake(record, list);
    // Each band checked begins with the frame's clear (it is known), which sets every pixel: the
    // buffer is kept from frame to frame as it is.
    static std::vector<std::uint32_t> again;
    again.resize(static_cast<std::size_t>(record.width()) * static_cast<std::size_t>(record.height()));
    const PixelBuffer apart{again.data(), record.width(), record.height(), record.width()};
    const int stride = held->strideBytes / 4;
    for (int band = 0; band < record.bands(); ++band) {
        if (!record.known(band)) ++counts.throughCairo;
        if (drawn[static_cast<std::size_t>(band)]) {
            ++counts.drawn;
            continue;
        }
        ++counts.skipped;
        if (!remade) {
            ++counts.wrong;
            continue;
        }
        list.drawBandWhole(apart, band);
        for (int y = record.bandTop(band); y < record.bandEnd(band); ++y) {
            const std::uint32_t* row = held->pixels + static_cast<std::ptrdiff_t>(y) * stride;
            if (!std::equal(row, row + record.width(), apart.row(y))) {
                ++counts.wrong;
                break;
            }
        }
    }
    return counts;
}

}  // namespace platform::cairo
