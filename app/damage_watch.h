#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class HouseNumbers;
class QTimer;
struct FileSet;

// Checks the window's database in the background, under a shared lock, when it is opened and
// again after another program has changed it, and keeps what it finds in the set's
// KnownDamage: while damage is known every command that writes refuses, naming the first
// problem and the way out, and browsing and search go on. A database found sound has its
// houses walked and remembered there too, under the same lock, for the window's next search.
class DamageWatch : public QObject {
    Q_OBJECT

public:
    DamageWatch(FileSet& files, QObject* parent);
    ~DamageWatch() override;
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // A check of the database the set is named for now.
    void Start();
    // The same for a database just opened, begun a moment later, once the window has drawn it:
    // on two cores the check would take the other one from the drawing. A command that writes,
    // or Wait, begins it at once.
    void StartOnceDrawn();
    // Waits for the look under way or due, if any, and takes its result.
    void Wait();
    // Whether a look is under way or due: it may end in a walk of the houses.
    bool Looking() const;

    // How often the watch looks whether another program has changed the database.
    static constexpr int kPollMilliseconds = 3000;
    // How long after an opening its check begins.
    static constexpr int kStartDelayMilliseconds = 100;

    // Receives the houses of the database the set is named for, walked and remembered after a
    // check found it sound.
    std::function<void(HouseNumbers&)> HousesWalked;

private:
    struct Finding {
        bool checked = false;
        bool unchanged = false;
        std::uint64_t sequence = 0;
        std::string damage;
        std::shared_ptr<HouseNumbers> houses;
    };

    // Looks in a thread of its own; checks unless the journal still stands at `unchangedAt`.
    void Look(std::optional<std::uint64_t> unchangedAt);
    // Begins the check an opening left due, if it has not begun.
    void BeginDueCheck();
    void Poll();
    void Take(std::uint64_t generation, const std::string& path, const Finding& finding);
    static Finding Examine(const std::string& path, std::optional<std::uint64_t> unchangedAt);

    FileSet& files_;
    QTimer* poll_;
    QTimer* dueCheck_;
    std::thread worker_;
    // Looks that a newer one replaced before they ended: they run on, and their findings are
    // dropped; joined when the watch goes.
    std::vector<std::thread> superseded_;
    // Counts the looks begun; a finding is taken only from the latest.
    std::uint64_t generation_ = 0;
    std::atomic<bool> busy_{false};
    // The journal's sequence number at the last check, and the set's own changes then.
    std::optional<std::uint64_t> checkedAt_;
    std::uint64_t ownChangesAtCheck_ = 0;
    // The set's own changes when the look under way began.
    std::uint64_t lookedWithOwnChanges_ = 0;
};
