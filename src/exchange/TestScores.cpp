#include "exchange/TestScores.h"

#include <algorithm>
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
    LockedFile file;
    bool open = false;
    std::vector<unsigned char> buffer;
    std::int64_t start = 0;  // file offset of buffer[0]
    std::int64_t end = 0;    // file offset past the bytes read
};

ResultFileScan::ResultFileScan(const Env& env, const std::string& suffix, int recordSize)
    : impl_(new Impl), size_(recordSize) {
    const std::string path = dataFilePath(env, suffix);
    if (fileExists(path))
        impl_->open = OpenWithRetry(impl_->file, path, OpenMode::ReadDenyWrite, env.ui);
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
        impl_->buffer.resize(static_cast<std::size_t>(want));
        const std::int64_t got = impl_->file.readUpTo(offset, impl_->buffer.data(), impl_->buffer.size());
        impl_->start = offset;
        impl_->end = offset + std::max<std::int64_t>(got, 0);
        if (offset + size_ > impl_->end) return nullptr;
    }
    return impl_->buffer.data() + (offset - impl_->start);
}

namespace {

// Loads `section` from the scan; false when the file holds no record of it.
bool take(TestSection& section, ResultFileScan& scan) {
    const unsigned char* r = scan.record(section.testId());
    return r && section.loadRecord(r, static_cast<std::size_t>(scan.recordSize()));
}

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
    for (std::size_t i : order) {
        const TestRecord& t = tests[i];
        LineScores& s = out[i];
        if (!catalog || !catalog->contentOf(t.versionId)) continue;
        s.scorable = true;
        s.visual = isPictureVersionName(catalog->nameOfId(t.versionId));
        // Picture versions are scored once their sections exist; until then
        // every completed section reads as one without its record.
        if (!s.visual && catalog->wordList(t.versionId)) verbal.push_back(i);
    }

    // Immediate recognition, keeping only the answers consistency needs.
    std::vector<std::optional<std::vector<unsigned char>>> irAnswers(tests.size());
    {
        ResultFileScan scan(context.env, "-ir.dat", ImmediateRecognitionSection::kRecordSize);
        for (std::size_t i : verbal) {
            const TestRecord& t = tests[i];
            if (t.sectionsCompleted < 1) continue;
            ImmediateRecognitionSection ir(context, t.testId, t.versionId);
            if (!take(ir, scan)) continue;
            out[i].scores[0] = ir.score();
            if (t.sectionsCompleted > 1) irAnswers[i] = ir.responses();
        }
    }
    {
        ResultFileScan scan(context.env, "-dr.dat", ImmediateRecognitionSection::kRecordSize);
        for (std::size_t i : verbal) {
            const TestRecord& t = tests[i];
            if (t.sectionsCompleted < 2) continue;
            DelayedRecognitionSection dr(context, t.testId, t.versionId);
            if (!take(dr, scan)) continue;
            out[i].scores[1] = dr.score();
            if (irAnswers[i]) out[i].scores[2] = dr.consistencyWith(*irAnswers[i]);
            irAnswers[i].reset();
        }
    }
    {
        ResultFileScan scan(context.env, "-pa.dat", PairedAssociatesSection::kRecordSize);
        for (std::size_t i : verbal) {
            const TestRecord& t = tests[i];
            if (t.sectionsCompleted < 3) continue;
            PairedAssociatesSection pa(context, t.testId, t.versionId);
            if (take(pa, scan)) out[i].scores[3] = pa.score();
        }
    }
    {
        ResultFileScan scan(context.env, "-fr.dat", FreeRecallSection::kRecordSize);
        for (std::size_t i : verbal) {
            const TestRecord& t = tests[i];
            if (t.sectionsCompleted < 4) continue;
            FreeRecallSection fr(context, t.testId, t.versionId);
            if (take(fr, scan)) out[i].scores[4] = fr.score();
        }
    }
    {
        ResultFileScan scan(context.env, "-qu.dat", EffortQuestionSection::kRecordSize);
        for (std::size_t i : order) {
            const TestRecord& t = tests[i];
            if (!out[i].scorable || t.sectionsCompleted < 5) continue;
            EffortQuestionSection qu(context, t.testId, t.versionId);
            if (take(qu, scan)) out[i].effort = qu.answer();
        }
    }
    return out;
}

}  // namespace torv
