#include "link/BatchRun.h"
#include "LinkFixture.h"
#include "TestBytes.h"
#include "base/TextFile.h"

using kelvane::base::IoError;
using kelvane::link::BatchPlan;
using kelvane::link::BatchRun;
using kelvane::link::BatchStep;
using kelvane::link::Notice;
using kelvane::link::StepProgress;

namespace {

// A batch run over the simulated console, with what it says recorded as one line per signal.
class BatchRunOverLink : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        const BatchRun& run = comm.batch();
        QObject::connect(&run, &BatchRun::stepStarted,
                         [this](const BatchStep& step) { events << QStringLiteral("step ") + step.line; });
        QObject::connect(&run, &BatchRun::fileProgress, [this](const StepProgress& p) {
            events << QStringLiteral("file %1 %2/%3").arg(p.name).arg(p.done).arg(p.size);
        });
        QObject::connect(&run, &BatchRun::fileEnded, [this] { events << QStringLiteral("file over"); });
        QObject::connect(&run, &BatchRun::stepEnded,
                         [this](const BatchStep& step, const StepProgress& p, const Notice& refusal) {
                             events << QStringLiteral("ended %1 %2/%3 %4")
                                           .arg(step.line)
                                           .arg(p.done)
                                           .arg(p.size)
                                           .arg(refusal.title)
                                           .trimmed();
                         });
        QObject::connect(&run, &BatchRun::finished, [this] { events << QStringLiteral("finished"); });
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QStringList events;
};

struct RunCase {
    const char* name;
    BatchRun::Rules rules;
    const char* returned; // the title of the refusal run returns
    bool lastSent;        // whether the line after go reached the console
    std::vector<const char*> events;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchRuns : public BatchRunOverLink, public ::testing::WithParamInterface<RunCase> {};

// A 3000-byte file (two blocks), go before any load (refused), and a 100-byte file.
TEST_P(BatchRuns, FollowTheirRules) {
    const RunCase& c = GetParam();
    startSimulator();
    openLink();
    const QByteArray last = pattern(100, 7);
    write(QStringLiteral("a"), pattern(3000, 1));
    write(QStringLiteral("c"), last);
    const BatchPlan plan = BatchPlan::make(
        {QStringLiteral("dload@a@80140000"), QStringLiteral("go"), QStringLiteral("dload@c@80150000")},
        dir.path());
    ASSERT_EQ(plan.total, 3100);

    const Notice returned = comm.runBatch(plan, c.rules);

    EXPECT_EQ(returned.title, QString::fromLatin1(c.returned));
    QStringList expected;
    for (const char* e : c.events)
        expected << QString::fromLatin1(e);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(sim().peek(0x80150000, 100) == last, c.lastSent);
    // The window shows each refusal as it comes.
    EXPECT_EQ(notices.size(), QString::fromLatin1(c.returned).isEmpty() ? 0 : 1);
    EXPECT_FALSE(comm.batch().running());
}

const std::vector<const char*> kFirstStep = {
    "step dload@a@80140000", "file a 0/3000", "file a 2048/3000",
    "file a 3000/3000",      "file over",     "ended dload@a@80140000 3000/3000"};

std::vector<const char*> joined(std::vector<const char*> a, const std::vector<const char*>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<const char*> kGoRefused = {"step go", "ended go 0/0 No Load Done"};
const std::vector<const char*> kLastStep = {"step dload@c@80150000", "file c 0/100", "file c 100/100",
                                            "file over", "ended dload@c@80150000 100/100"};

INSTANTIATE_TEST_SUITE_P(
    Table, BatchRuns,
    ::testing::Values(
        RunCase{"SendAllAndRun",
                {false, false},
                "No Load Done",
                true,
                joined(joined(joined(kFirstStep, kGoRefused), kLastStep), {"finished"})},
        RunCase{"SendAll", {true, false}, "", true, joined(joined(kFirstStep, kLastStep), {"finished"})},
        RunCase{"Siocons",
                {false, true},
                "No Load Done",
                false,
                joined(joined(kFirstStep, kGoRefused), {"finished"})}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// A file gone between the size pass and its send ends the batch with IoError; the file and the
// batch are still said to be over, so that nothing shows a send still going.
TEST_F(BatchRunOverLink, AFileErrorEndsTheBatchAndSaysSo) {
    startSimulator();
    openLink();
    write(QStringLiteral("a"), pattern(10, 1));
    write(QStringLiteral("b"), pattern(10, 2));
    const BatchPlan plan =
        BatchPlan::make({QStringLiteral("dload@a@80140000"), QStringLiteral("dload@b@80150000")}, dir.path());
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("a"))));
    EXPECT_THROW(comm.runBatch(plan, {}), IoError);
    EXPECT_EQ(events, (QStringList{QStringLiteral("step dload@a@80140000"), QStringLiteral("file a 0/10"),
                                   QStringLiteral("file over"), QStringLiteral("finished")}));
    EXPECT_FALSE(comm.batch().running());
}

// Stopped from a step's end (the console program when the target stops answering), the batch sends
// nothing more; the next run starts afresh.
TEST_F(BatchRunOverLink, StopEndsTheBatchAfterTheStepBeingSent) {
    startSimulator();
    openLink();
    const QByteArray second = pattern(10, 2);
    write(QStringLiteral("a"), pattern(10, 1));
    write(QStringLiteral("b"), second);
    const BatchPlan plan =
        BatchPlan::make({QStringLiteral("dload@a@80140000"), QStringLiteral("dload@b@80150000")}, dir.path());
    const auto stopping = QObject::connect(&comm.batch(), &BatchRun::stepEnded, [this] { comm.stopBatch(); });
    comm.runBatch(plan, {});
    EXPECT_NE(sim().peek(0x80150000, 10), second);
    QObject::disconnect(stopping);
    comm.runBatch(plan, {});
    EXPECT_EQ(sim().peek(0x80150000, 10), second);
}

} // namespace

namespace {

// The gauges follow the run: the piece going out and the batch, as the download counts them.
TEST_F(BatchRunOverLink, TheGaugesFollowTheRun) {
    startSimulator();
    openLink();
    write(QStringLiteral("a"), pattern(3000, 1));
    write(QStringLiteral("c"), pattern(100, 7));
    GaugeRecord piece;
    GaugeRecord all;
    QObject::connect(&comm.batch(), &BatchRun::pieceProgress,
                     [&piece](qint64 done, qint64 total) { piece.set(done, total); });
    QObject::connect(&comm.batch(), &BatchRun::batchProgress,
                     [&all](qint64 sent, qint64 total) { all.set(sent, total); });
    comm.runBatch(
        BatchPlan::make({QStringLiteral("dload@a@80140000"), QStringLiteral("dload@c@80150000")}, dir.path()),
        {});
    // 2048 of 3000 is 68 %, of the batch's 3100 66 %; then 3000 of 3100 is 97 %.
    EXPECT_EQ(piece.changes, (QVector<int>{0, 68, 100, 0, 100}));
    EXPECT_EQ(all.changes, (QVector<int>{66, 97, 100}));
}

} // namespace
