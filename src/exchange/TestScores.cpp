#include "exchange/TestScores.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "administration/EffortQuestionSection.h"
#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"

namespace torv {

namespace {
constexpr std::int64_t kBlockBytes = 1 << 20;
}  // namespace

struct ResultFileScan::Impl {
    explicit Impl(std::vector<unsigned char>& b) : buffer(b) {}
    LockedFile file;
    bool open = false;
    std::vector<unsigned char>& buffer;
    std::int64_t start = 0;  // file offset of buffer[0]
    std::int64_t end = 0;    // file offset past the bytes read
};

ResultFileScan::ResultFileScan(const Env& env, const std::string& suffix, int recordSize,
                               std::vector<unsigned char>& buffer)
    : impl_(new Impl(buffer)), size_(recordSize) {
    const std::string path = dataFilePath(env.dataFolder, suffix);
    if (fileExists(path))
        impl_->open = OpenWithRetry(impl_->file, path, OpenMode::ReadDenyWrite, env.ui, env.clock);
}

ResultFileScan::~ResultFileScan() {
    impl_->file.close();
    delete impl_;
}

const unsigned char* ResultFileScan::record(std::int32_t testId) {
    if (!impl_->open || testId < 0) return nullptr;
    const std::int64_t offset = static_cast<std::int64_t>(testId) * size_;
    if (offset < impl_->start || offset + size_ > impl_->end) {
        const std::int64_t want = std::max<std::int64_t>(kBlockBytes / size_, 1) * size_;
        if (impl_->buffer.size() < static_cast<std::size_t>(want)) impl_->buffer.resize(static_cast<std::size_t>(want));
        const std::int64_t got = impl_->file.readUpTo(offset, impl_->buffer.data(), static_cast<std::size_t>(want));
        impl_->start = offset;
        impl_->end = offset + std::max<std::int64_t>(got, 0);
        if (offset + size_ > impl_->end) return nullptr;
    }
    return impl_->buffer.data() + (offset - impl_->start);
}

namespace {

// One section object per version, loaded with each test's record in turn.
template <class Section>
class Sections {
public:
    Sections(const SectionContext& context, const char* suffix, int recordSize,
             std::vector<unsigned char>& buffer)
        : context_(context), scan_(context.env, suffix, recordSize, buffer) {}
    // The section holding `t`'s record, or null when the file does not hold it.
    Section* load(const TestRecord& t) {
        const unsigned char* r = scan_.record(t.testId);
        if (!r) return nullptr;
        auto& slot = byVersion_[t.versionId];
        if (!slot) slot = std::make_unique<Section>(context_, t.testId, t.versionId);
        return slot->loadRecordOf(t.testId, r, static_cast<std::size_t>(scan_.recordSize())) ? slot.get()
                                                                                            : nullptr;
    }

private:
    const SectionContext& context_;
    ResultFileScan scan_;
    std::map<std::int32_t, std::unique_ptr<Section>> byVersion_;
};

}  // namespace

std::vector<LineScores> scoreTests(const std::vector<TestRecord>& tests,
                                   const SectionContext& context) {
    std::vector<LineScores> out(tests.size());
    std::vector<std::size_t> order(tests.size());
    std::iota(order.begin(), order.end(), 0);
    // Each file is then read front to back.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tests[a].testId < tests[b].testId; });
    const VersionCatalog* catalog = context.catalog;
    std::vector<std::size_t> verbal;
    struct Kind {
        bool scorable, visual, verbal;
    };
    std::map<std::int32_t, Kind> kinds;
    for (std::size_t i : order) {
        const TestRecord& t = tests[i];
        auto it = kinds.find(t.versionId);
        if (it == kinds.end()) {
            Kind k{catalog && catalog->contentOf(t.versionId), false, false};
            k.visual = k.scorable && isPictureVersionName(catalog->nameOfId(t.versionId));
            // The picture sections cannot be scored by this build: such a
            // test gets no line (the full backup keeps its records), rather
            // than a line claiming its records are missing.
            if (k.visual) k.scorable = false;
            k.verbal = k.scorable && catalog->wordList(t.versionId);
            it = kinds.emplace(t.versionId, k).first;
        }
        out[i].scorable = it->second.scorable;
        out[i].visual = it->second.visual;
        if (it->second.verbal) verbal.push_back(i);
    }
    std::vector<unsigned char> buffer;

    // Immediate recognition, keeping only the answers consistency needs.
    // 20 answers per test that goes on to DR, in one block.
    constexpr std::size_t kAnswers = ImmediateRecognitionSection::kMaxPositions;
    std::vector<unsigned char> irAnswers;
    std::vector<std::uint32_t> irAt(tests.size(), UINT32_MAX);
    {
        Sections<ImmediateRecognitionSection> irs(context, "-ir.dat", ImmediateRecognitionSection::kRecordSize, buffer);
        for (std::size_t i : verbal) {
            if (tests[i].sectionsCompleted < 1) continue;
            ImmediateRecognitionSection* ir = irs.load(tests[i]);
            if (!ir) continue;
            out[i].scores[0] = ir->score();
            if (tests[i].sectionsCompleted > 1) {
                irAt[i] = static_cast<std::uint32_t>(irAnswers.size());
                const auto& r = ir->responses();
                irAnswers.insert(irAnswers.end(), r.begin(), r.end());
                irAnswers.resize(irAt[i] + kAnswers, 1);
            }
        }
    }
    {
        Sections<DelayedRecognitionSection> drs(context, "-dr.dat", ImmediateRecognitionSection::kRecordSize, buffer);
        for (std::size_t i : verbal) {
            if (tests[i].sectionsCompleted < 2) continue;
            DelayedRecognitionSection* dr = drs.load(tests[i]);
            if (!dr) continue;
            out[i].scores[1] = dr->score();
            if (irAt[i] != UINT32_MAX)
                out[i].scores[2] = dr->consistencyWith(irAnswers.data() + irAt[i], dr->responses().size());
        }
    }
    {
        Sections<PairedAssociatesSection> pas(context, "-pa.dat", PairedAssociatesSection::kRecordSize, buffer);
        for (std::size_t i : verbal)
            if (tests[i].sectionsCompleted >= 3)
                if (PairedAssociatesSection* pa = pas.load(tests[i])) out[i].scores[3] = pa->score();
    }
    {
        Sections<FreeRecallSection> frs(context, "-fr.dat", FreeRecallSection::kRecordSize, buffer);
        for (std::size_t i : verbal)
            if (tests[i].sectionsCompleted >= 4)
                if (FreeRecallSection* fr = frs.load(tests[i])) out[i].scores[4] = fr->score();
    }
    {
        Sections<EffortQuestionSection> qus(context, "-qu.dat", EffortQuestionSection::kRecordSize, buffer);
        for (std::size_t i : order)
            if (out[i].scorable && tests[i].sectionsCompleted >= 5)
                if (EffortQuestionSection* qu = qus.load(tests[i])) out[i].effort = qu->answer();
    }
    return out;
}

}  // namespace torv
