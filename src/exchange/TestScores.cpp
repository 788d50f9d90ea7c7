/*
 * Scores many tests for export by walking one result file after another instead of one test after
 * another. scoreTests sorts the tests by testId, asks the catalogue once per version how it is
 * scored, and sends word-list tests through one Sections object per file and picture tests through
 * section objects of their own. Sections takes raw records from a ResultFileScan, which reads
 * blocks into a buffer the scans share, so one scan has to be finished with before the next
 * begins. Results are gathered in sorted order and put back in the caller's order at the end.
 */
#include "exchange/TestScores.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "administration/EffortQuestionSection.h"
#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/VersionCatalog.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"

namespace torv {

namespace {
// Upper limit of one read; record() cuts it down to whole records. Records of 50 bytes give
// 1048576 / 50 = 20971 records, a read of 1048550 bytes.
constexpr std::int64_t kBlockBytes = 1 << 20;
}  // namespace

struct ResultFileScan::Impl {
    explicit Impl(std::vector<unsigned char>& b) : buffer(b) {}
    LockedFile file;
    bool open = false;
    std::vector<unsigned char>& buffer;
    // Both offsets start at 0, an empty block, so the first record asked for forces a read.
    std::int64_t start = 0;  // file offset of buffer[0]
    std::int64_t end = 0;    // file offset past the bytes read
};

ResultFileScan::ResultFileScan(const Env& env, const std::string& suffix, int recordSize,
                               std::vector<unsigned char>& buffer)
    : impl_(new Impl(buffer)), size_(recordSize) {
    const std::string path = dataFilePath(env.dataFolder, suffix);
    // A file that is missing or could not be opened leaves `open` false, and record() then answers
    // null for each test.
    if (fileExists(path))
        impl_->open = OpenWithRetry(impl_->file, path, OpenMode::ReadDenyWrite, env.ui, env.clock);
}

ResultFileScan::~ResultFileScan() {
    impl_->file.close();
    delete impl_;
}

const unsigned char* ResultFileScan::record(std::int32_t testId) {
    if (!impl_->open || testId < 0) return nullptr;
    // Widened before multiplying, since a large testId times the record size can pass the range of
    // 32 bits.
    const std::int64_t offset = static_cast<std::int64_t>(testId) * size_;
    // The new block begins at the record asked for, so a record cut by the end of the last block
    // is read again whole.
    if (offset < impl_->start || offset + size_ > impl_->end) {
        // At least one record is read, even if a single record is larger than the block limit.
        const std::int64_t want = std::max<std::int64_t>(kBlockBytes / size_, 1) * size_;
        if (impl_->buffer.size() < static_cast<std::size_t>(want)) impl_->buffer.resize(static_cast<std::size_t>(want));
        const std::int64_t got = impl_->file.readUpTo(offset, impl_->buffer.data(), static_cast<std::size_t>(want));
        impl_->start = offset;
        // A negative count is taken as 0 and makes an empty block, so old bytes in the buffer are
        // not mistaken for this record.
        impl_->end = offset + std::max<std::int64_t>(got, 0);
        if (offset + size_ > impl_->end) return nullptr;
    }
    // The pointer holds only until the next read into the shared buffer, which overwrites or
    // reallocates it.
    return impl_->buffer.data() + (offset - impl_->start);
}

namespace {

// A test as the passes need it, in testId order, so every pass walks its
// data front to back as it walks the file.
struct Item {
    std::int32_t testId;
    std::int32_t versionId;
    int sections;
    std::uint32_t index;  // into the caller's list
};

// One section object per version, loaded with each test's record in turn.
template <class Section>
class Sections {
public:
    Sections(const SectionContext& context, const char* suffix, int recordSize,
             std::vector<unsigned char>& buffer)
        : context_(context), scan_(context.env, suffix, recordSize, buffer) {}
    // The section holding `t`'s record, or null when the file does not hold it.
    Section* load(const Item& t) {
        const unsigned char* r = scan_.record(t.testId);
        if (!r) return nullptr;
        // Neighbouring tests of one version skip the map lookup. lastVersion_ counts only once
        // last_ is set, so its starting 0 is not taken for a version.
        if (!last_ || lastVersion_ != t.versionId) {
            auto& slot = byVersion_[t.versionId];
            // Built with the first test of its version; later tests replace only the record, so a
            // returned section must be read before the next load of that version.
            if (!slot) slot = std::make_unique<Section>(context_, t.testId, t.versionId);
            last_ = slot.get();
            lastVersion_ = t.versionId;
        }
        return last_->loadRecordOf(t.testId, r, static_cast<std::size_t>(scan_.recordSize())) ? last_
                                                                                             : nullptr;
    }

private:
    const SectionContext& context_;
    // Holds the file from construction to destruction; the blocks in scoreTests end its life
    // before the next file is opened.
    ResultFileScan scan_;
    std::map<std::int32_t, std::unique_ptr<Section>> byVersion_;
    // Points into byVersion_, whose unique_ptrs keep a section in place as the map grows.
    Section* last_ = nullptr;
    std::int32_t lastVersion_ = 0;
};

}  // namespace

std::vector<LineScores> scoreTests(const std::vector<TestRecord>& tests,
                                   const SectionContext& context) {
    std::vector<Item> items;
    items.reserve(tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i)
        items.push_back({tests[i].testId, tests[i].versionId, tests[i].sectionsCompleted,
                         static_cast<std::uint32_t>(i)});
    // Each file is then read front to back.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.testId < b.testId; });

    std::vector<LineScores> scored(items.size());  // in the order of `items`
    const VersionCatalog* catalog = context.catalog;
    std::vector<std::uint32_t> verbal, visual;
    struct Kind {
        bool scorable, visual, verbal;
    };
    std::map<std::int32_t, Kind> kinds;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& t = items[k];
        auto it = kinds.find(t.versionId);
        if (it == kinds.end()) {
            // A null catalogue makes scorable false, and the && chains below then keep it from
            // being dereferenced.
            Kind kind{catalog && catalog->contentOf(t.versionId), false, false};
            kind.visual = kind.scorable && isPictureVersionName(catalog->nameOfId(t.versionId));
            kind.verbal = kind.scorable && !kind.visual && catalog->wordList(t.versionId);
            // A picture version without its list stays visual but joins neither pass. A version
            // with content but neither a picture name nor a word list stays scorable and gets only
            // its effort answer.
            if (kind.visual && !catalog->pictureList(t.versionId)) kind.scorable = false;
            it = kinds.emplace(t.versionId, kind).first;
        }
        scored[k].scorable = it->second.scorable;
        scored[k].visual = it->second.visual;
        if (it->second.verbal) verbal.push_back(static_cast<std::uint32_t>(k));
        if (it->second.visual && it->second.scorable) visual.push_back(static_cast<std::uint32_t>(k));
    }
    std::vector<unsigned char> buffer;

    // Immediate recognition, keeping only the answers consistency needs:
    // 20 per test that goes on to DR, in one block.
    constexpr std::size_t kAnswers = ImmediateRecognitionSection::kMaxPositions;
    std::vector<unsigned char> irAnswers;
    // Start of each test's block in irAnswers; UINT32_MAX marks a test with no stored answers.
    std::vector<std::uint32_t> irAt(items.size(), UINT32_MAX);
    {
        Sections<ImmediateRecognitionSection> irs(context, "-ir.dat", ImmediateRecognitionSection::kRecordSize, buffer);
        for (std::uint32_t k : verbal) {
            if (items[k].sections < 1) continue;
            ImmediateRecognitionSection* ir = irs.load(items[k]);
            if (!ir) continue;
            scored[k].scores[0] = ir->score();
            if (items[k].sections > 1) {
                // The section object is reused for later tests, so its answers are copied out
                // here. Each block is brought to kAnswers entries: 18 answers stored from 40 reach
                // 58, and two 1s fill it to 60.
                irAt[k] = static_cast<std::uint32_t>(irAnswers.size());
                const auto& r = ir->responses();
                irAnswers.insert(irAnswers.end(), r.begin(), r.end());
                irAnswers.resize(irAt[k] + kAnswers, 1);
            }
        }
    }
    {
        Sections<DelayedRecognitionSection> drs(context, "-dr.dat", ImmediateRecognitionSection::kRecordSize, buffer);
        for (std::uint32_t k : verbal) {
            if (items[k].sections < 2) continue;
            DelayedRecognitionSection* dr = drs.load(items[k]);
            if (!dr) continue;
            scored[k].scores[1] = dr->score();
            // Needs both records: without a stored block the consistency stays -1, even though the
            // delayed record was scored.
            if (irAt[k] != UINT32_MAX)
                scored[k].scores[2] = dr->consistencyWith(irAnswers.data() + irAt[k], dr->responses().size());
        }
    }
    {
        Sections<PairedAssociatesSection> pas(context, "-pa.dat", PairedAssociatesSection::kRecordSize, buffer);
        for (std::uint32_t k : verbal)
            if (items[k].sections >= 3)
                if (PairedAssociatesSection* pa = pas.load(items[k])) scored[k].scores[3] = pa->score();
    }
    {
        Sections<FreeRecallSection> frs(context, "-fr.dat", FreeRecallSection::kRecordSize, buffer);
        for (std::uint32_t k : verbal)
            if (items[k].sections >= 4)
                if (FreeRecallSection* fr = frs.load(items[k])) scored[k].scores[4] = fr->score();
    }
    // Picture versions through the sections' own loads, one test at a time
    // (they are few; their times need both records of each section).
    for (std::uint32_t k : visual) {
        const Item& t = items[k];
        LineScores& l = scored[k];
        // Each early continue leaves the values of sections not reached at their defaults, -1 for
        // scores and 0 for times.
        if (t.sections < 1) continue;
        VisualImmediateRecognitionSection vir(context, t.testId, t.versionId);
        l.scores[0] = vir.score();
        const int n2 = vir.recognitionEnd();
        l.times[0] = vir.meanTime(0, n2, 0);
        l.times[1] = vir.meanTime(0, n2, 1);
        if (t.sections < 2) continue;
        VisualDelayedRecognitionSection vdr(context, t.testId, t.versionId);
        l.scores[1] = vdr.score();
        l.scores[2] = vdr.consistency();
        l.scores[3] = vdr.archetypes();
        l.scores[4] = vdr.variations();
        const int n4 = vdr.archetypesEnd(), n5 = n4 + vdr.itemCount();
        // Borders of the three regions. With N = 10 they are 0, 20, 40 and 50; region 1 with code
        // 1 covers [20, 40) and goes to times[2 + 2 + 1], the sixth entry.
        const int bounds[4] = {0, n2, n4, n5};
        for (int region = 0; region < 3; ++region)
            for (int code = 0; code < 2; ++code)
                l.times[static_cast<std::size_t>(2 + 2 * region + code)] =
                    vdr.meanTime(bounds[region], bounds[region + 1], code);
        if (t.sections < 3) continue;
        l.scores[5] = VisualPairedAssociatesSection(context, t.testId, t.versionId).score();
        if (t.sections < 4) continue;
        l.scores[6] = VisualFreeRecallSection(context, t.testId, t.versionId).score();
    }
    {
        Sections<EffortQuestionSection> qus(context, "-qu.dat", EffortQuestionSection::kRecordSize, buffer);
        // Word and picture tests are taken together here, so the walk is over `items` itself,
        // which is still in testId order.
        for (std::size_t k = 0; k < items.size(); ++k)
            if (scored[k].scorable && items[k].sections >= 5)
                if (EffortQuestionSection* qu = qus.load(items[k])) scored[k].effort = qu->answer();
    }

    std::vector<LineScores> out(tests.size());
    // Undoes the sort: tests 9 and 4 were scored as 4, 9 with indexes 1 and 0, so scored[0] goes
    // to out[1].
    for (std::size_t k = 0; k < items.size(); ++k) out[items[k].index] = scored[k];
    return out;
}

}  // namespace torv
