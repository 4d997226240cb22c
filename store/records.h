#pragma once

#include "store/slot.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two record layouts, kept as their exact on-disk bytes so that every byte a command does
// not change is written back as it was read.

// A district, housing office or street: Name (1+30), Info (1+254), 2 alignment bytes,
// Next at 288, Child at 292.
struct TBranchRecord {
    static constexpr int kSize = 296;
    static constexpr int kNameOffset = 0;
    static constexpr int kNameCapacity = 30;
    static constexpr int kInfoOffset = 31;
    static constexpr int kInfoCapacity = 254;
    static constexpr int kNextOffset = 288;
    static constexpr int kChildOffset = 292;

    std::array<std::uint8_t, kSize> bytes{};

    // A record of zeros with both links NoLink: the image of a new entry, header or root.
    static TBranchRecord Blank();

    std::string Name() const;
    void SetName(std::string_view text);
    std::string Info() const;
    void SetInfo(std::string_view text);
    Slot Next() const;
    void SetNext(Slot slot);
    Slot Child() const;
    void SetChild(Slot slot);

    // The key is the counted text at the record's start.
    static constexpr int kKeyCapacity = kNameCapacity;
    std::string Key() const { return Name(); }

    // The value fields in their order, Name and Info; setting cuts each to its capacity.
    std::vector<std::string> ValueFields() const;
    void SetValueFields(const std::vector<std::string>& fields);

    friend bool operator==(const TBranchRecord&, const TBranchRecord&) = default;
};

// A house: Number, Kind, Year, Flats, Floors (1+254 each), 1 alignment byte, Next at 1276.
struct THouseRecord {
    static constexpr int kSize = 1280;
    static constexpr int kFieldCapacity = 254;
    static constexpr int kFieldCount = 5;
    static constexpr int kNextOffset = 1276;

    enum Field { Number = 0, Kind = 1, Year = 2, Flats = 3, Floors = 4 };

    std::array<std::uint8_t, kSize> bytes{};

    static THouseRecord Blank();

    std::string Get(Field field) const;
    void Set(Field field, std::string_view text);
    Slot Next() const;
    void SetNext(Slot slot);

    static constexpr int kKeyCapacity = kFieldCapacity;
    std::string Key() const { return Get(Number); }

    // The five value fields in their order, Number first; setting cuts each to its capacity.
    std::vector<std::string> ValueFields() const;
    void SetValueFields(const std::vector<std::string>& fields);

    friend bool operator==(const THouseRecord&, const THouseRecord&) = default;
};

// The shape of a level's records as the slot routines see them: the size, where Next is, and
// how many records at the start of the file are reserved (the header; in the district file
// also the root).
struct RecordShape {
    int size;
    int nextOffset;
    int reservedRecords = 1;
};

inline constexpr RecordShape kBranchShape{TBranchRecord::kSize, TBranchRecord::kNextOffset};
inline constexpr RecordShape kDistrictShape{TBranchRecord::kSize, TBranchRecord::kNextOffset, 2};
inline constexpr RecordShape kHouseShape{THouseRecord::kSize, THouseRecord::kNextOffset};
