#include "app/damage_watch.h"

#include "store/database_check.h"
#include "store/database_lock.h"
#include "store/file_set.h"
#include "store/hierarchy_walk.h"
#include "store/house_numbers.h"
#include "store/quoted_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

#include <exception>

namespace {

// What a command that would write says while the damage is known: the first problem, and
// what the clerk can do about it.
std::string DamageMessage(const std::string& path, const Problem& problem)
{
    return "База данных " + QuotedText(path) + " повреждена: " + problem.file + ", запись " +
           std::to_string(problem.slot) + ": " + problem.what +
           ". Пока она не исправлена, изменять её нельзя, чтобы повреждение не разошлось дальше; просмотр и поиск "
           "работают. Сделайте исправленную копию командой housing-tool repair " +
           QuotedText(path) + " -o НОВОЕ_ИМЯ.db и откройте её.";
}

} // namespace

DamageWatch::DamageWatch(FileSet& files, QObject* parent)
    : QObject(parent), files_(files), poll_(new QTimer(this)), dueCheck_(new QTimer(this))
{
    poll_->setObjectName(QStringLiteral("DamagePollTimer"));
    poll_->setInterval(kPollMilliseconds);
    connect(poll_, &QTimer::timeout, this, &DamageWatch::Poll);
    dueCheck_->setSingleShot(true);
    dueCheck_->setInterval(kStartDelayMilliseconds);
    connect(dueCheck_, &QTimer::timeout, this, [this] { Look(std::nullopt); });
    // A command that writes right after the database was opened waits for the check: the lock
    // the check gives back would otherwise let it through before the finding arrives.
    files_.BeforeChange = [this] {
        BeginDueCheck();
        if (busy_) {
            Wait();
        }
    };
}

DamageWatch::~DamageWatch()
{
    if (worker_.joinable()) {
        worker_.join();
    }
    for (std::thread& look : superseded_) {
        look.join();
    }
}

void DamageWatch::Start()
{
    checkedAt_.reset();
    ownChangesAtCheck_ = 0;
    dueCheck_->stop();
    Look(std::nullopt);
    poll_->start();
}

void DamageWatch::StartOnceDrawn()
{
    checkedAt_.reset();
    ownChangesAtCheck_ = 0;
    // What a look begun before finds is not this opening's.
    ++generation_;
    dueCheck_->start();
    poll_->start();
}

void DamageWatch::BeginDueCheck()
{
    if (dueCheck_->isActive()) {
        dueCheck_->stop();
        Look(std::nullopt);
    }
}

bool DamageWatch::Looking() const { return busy_ || dueCheck_->isActive(); }

void DamageWatch::Wait()
{
    BeginDueCheck();
    if (worker_.joinable()) {
        worker_.join();
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void DamageWatch::Poll()
{
    if (busy_ || dueCheck_->isActive() || !files_.DistrictFile.IsNamed()) {
        return;
    }
    // The window's own changes since the check change nothing it found: unchanged is a
    // journal whose number moved by exactly their count.
    Look(checkedAt_ ? std::optional(*checkedAt_ + (files_.OwnChanges - ownChangesAtCheck_)) : std::nullopt);
}

void DamageWatch::Look(std::optional<std::uint64_t> unchangedAt)
{
    // A look still under way (of the database opened before, say) is not waited for: the
    // window would stand still for the whole of its check.
    if (worker_.joinable()) {
        superseded_.push_back(std::move(worker_));
    }
    if (!files_.DistrictFile.IsNamed()) {
        return;
    }
    busy_ = true;
    lookedWithOwnChanges_ = files_.OwnChanges;
    const std::uint64_t generation = ++generation_;
    const std::string path = files_.DistrictFile.Path();
    worker_ = std::thread([this, generation, path, unchangedAt] {
        const Finding finding = Examine(path, unchangedAt);
        QMetaObject::invokeMethod(
            this, [this, generation, path, finding] { Take(generation, path, finding); }, Qt::QueuedConnection);
    });
}

DamageWatch::Finding DamageWatch::Examine(const std::string& path, std::optional<std::uint64_t> unchangedAt)
{
    Finding finding;
    try {
        FileSet files;
        files.AssignNames(DeriveFileNames(path));
        const DatabaseLock lock(files.DistrictFile.System(), path, LockKind::Shared);
        finding.sequence = lock.Journal().Sequence();
        if (unchangedAt && *unchangedAt == finding.sequence) {
            finding.unchanged = true;
            return finding;
        }
        for (const Level level : kLevels) {
            FileOf(files, level).OpenForReading(InfoOf(level).shape.size);
        }
        const CheckReport report = CheckFiles(files);
        finding.checked = true;
        if (!report.problems.empty()) {
            finding.damage = DamageMessage(path, report.problems.front());
            return finding;
        }
        auto houses = std::make_shared<HouseNumbers>();
        HierarchyVisitor nothing;
        WalkHouses(files, {}, HouseCriteria{}, nothing, houses.get());
        finding.houses = std::move(houses);
    } catch (const std::exception&) {
        // A database that cannot be looked at now (busy, a file missing) is looked at again
        // later; the commands report what they meet themselves.
    }
    return finding;
}

void DamageWatch::Take(std::uint64_t generation, const std::string& path, const Finding& finding)
{
    if (generation != generation_) {
        return;
    }
    busy_ = false;
    if (!files_.DistrictFile.IsNamed() || files_.DistrictFile.Path() != path) {
        return;
    }
    if (finding.unchanged) {
        checkedAt_ = finding.sequence;
        ownChangesAtCheck_ = lookedWithOwnChanges_;
        return;
    }
    if (!finding.checked) {
        return;
    }
    checkedAt_ = finding.sequence;
    ownChangesAtCheck_ = lookedWithOwnChanges_;
    files_.KnownDamage = finding.damage;
    if (finding.houses != nullptr && HousesWalked) {
        HousesWalked(*finding.houses);
    }
}
