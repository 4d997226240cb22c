#pragma once

#include "app/form1.h"
#include "platform/error_dispatch.h"
#include "store/level.h"

#include <filesystem>
#include <string>
#include <vector>

// The real window, shown offscreen in a folder of its own (its input history files go there)
// with its page of the lists in front, driven through its controls as a user would. Each
// action returns when the window has handled it and drawn what changed; a message box ends the
// benchmark.
class WindowSession {
public:
    WindowSession();
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // What the clerk's window does by itself in the moment after another program changed the
    // database, done untimed before a timed action: the lists caught up, the background check
    // of the changed database over.
    void CatchUp();
    // The same in the moment before the check is over: it goes on in the background until
    // WaitForTheCheck.
    void CatchUpWhileChecking();
    void WaitForTheCheck();

    // "Файл" → "Открыть" answering `database`.
    void Open(const std::string& database);
    // A mouse click on row `index` of the level's list.
    void Click(Level level, int index);
    // "Начать поиск" with only the house number given, the full layout, exact or by part of
    // a word.
    void Search(const std::string& number, bool partOfWord = false);
    // The same with only the street given.
    void SearchStreet(const std::string& street, bool partOfWord);
    long SearchRows() const;

    // The group's controls take `fields`; then its add button, the replace item of the edit
    // menu (loading the selected entry), the replace button, the delete item.
    void SetFields(Level level, const std::vector<std::string>& fields);
    void Add(Level level);
    void LoadForReplace(Level level);
    void Replace(Level level);
    void Delete(Level level);

    // The row of the level's list that shows `key`; -1 when none does.
    int RowOf(Level level, const std::string& key);

    TForm1& Form() { return form_; }

private:
    void Settle();

    std::filesystem::path folder_;
    std::filesystem::path previousFolder_;
    RecordedMessages messages_;
    TForm1 form_;
};
