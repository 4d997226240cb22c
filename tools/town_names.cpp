/*
 * Makes up names for a generated town by drawing from fixed lists with the caller's TownRandom.
 * The lists are converted to Windows-1251 once, on first use, and shared by later calls. The order
 * of the entries and of the draws both shape the result, so changing either gives another town for
 * the same seed.
 */
#include "tools/town_names.h"

#include "store/cp1251.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace town_names {
namespace {

std::string Cp1251(const char* utf8)
{
    auto bytes = cp1251::FromUtf8(utf8);
    if (!bytes) {
        // A logic_error, because such a name is a mistake in the lists below and not in the user's
        // input.
        throw std::logic_error(std::string("a built-in name is not Windows-1251: ") + utf8);
    }
    return *bytes;
}

std::vector<std::string> Cp1251List(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> list;
    for (const char* text : utf8) {
        list.push_back(Cp1251(text));
    }
    return list;
}

const std::vector<std::string>& Districts()
{
    // Must hold no name twice, as DistrictNames promises distinct names.
    static const std::vector<std::string> list = Cp1251List(
        {"Центральный", "Ленинский",   "Кировский",    "Советский",      "Октябрьский",
         "Заводской",   "Московский",  "Фрунзенский",  "Калининский",    "Пролетарский",
         "Первомайский", "Свердловский", "Дзержинский", "Куйбышевский",   "Приморский",
         "Заречный",    "Северный",    "Южный",        "Восточный",      "Западный",
         "Нагорный",    "Индустриальный", "Железнодорожный", "Красногвардейский", "Тракторозаводский"});
    return list;
}

const std::vector<std::string>& OfficePrefixes()
{
    // The number follows the sign directly, so no prefix ends in a blank.
    static const std::vector<std::string> list = Cp1251List({"ЖЭК №", "ЖЭУ №", "РЭУ №", "ДЕЗ №", "ЖКС №"});
    return list;
}

const std::vector<std::string>& StreetTypes()
{
    // "улица" has to stay first: StreetNames picks index 0 for its plain streets.
    static const std::vector<std::string> list =
        Cp1251List({"улица", "проспект", "переулок", "бульвар", "проезд", "шоссе", "набережная"});
    return list;
}

const std::vector<std::string>& StreetNamesAfter()
{
    // These forms do not change with the gender of the word before them, so each goes with each
    // street type. A repeated entry would let StreetNames return the same text twice.
    static const std::vector<std::string> list = Cp1251List(
        {"Ленина",      "Пушкина",    "Гагарина",   "Мира",        "Победы",      "Кирова",     "Чехова",
         "Горького",    "Толстого",   "Маяковского", "Лермонтова", "Гоголя",      "Чапаева",    "Суворова",
         "Кутузова",    "Жукова",     "Фрунзе",     "Калинина",    "Свердлова",   "Космонавтов", "Строителей",
         "Энтузиастов", "Металлургов", "Шахтёров",  "Энергетиков", "Мичурина",    "Тимирязева", "Менделеева",
         "Ломоносова",  "Некрасова",  "Тургенева",  "Крылова",     "Островского", "Белинского", "Герцена",
         "Куйбышева",   "Титова",     "Королёва",   "Циолковского", "Матросова",  "Гастелло",   "Павлова",
         "Пирогова",    "Челюскинцев", "Декабристов", "Дружбы",    "Молодёжи",    "Юности",     "Труда",
         "Свободы",     "Октября",    "Революции",  "Коммуны",     "Есенина",     "Ёлкина"});
    return list;
}

const std::vector<HouseKind>& HouseKinds()
{
    // The numbers are the first and last year, the least and most floors and the most entrances: a
    // panel house is from 1960 to 1995, has 5 to 16 floors and at most 8 entrances.
    static const std::vector<HouseKind> list = {
        {Cp1251("кирпичный"), 1900, 2020, 2, 9, 6},   {Cp1251("панельный"), 1960, 1995, 5, 16, 8},
        {Cp1251("блочный"), 1955, 1990, 5, 12, 6},    {Cp1251("монолитный"), 1995, 2023, 9, 25, 4},
        {Cp1251("деревянный"), 1890, 1960, 1, 2, 1}};
    return list;
}

// The list must not be empty, or Between would get a range without values. The result refers into
// the list.
template <class T>
const T& Pick(const std::vector<T>& list, TownRandom& random)
{
    return list[static_cast<size_t>(random.Between(0, static_cast<int>(list.size()) - 1))];
}

} // namespace

std::vector<std::string> DistrictNames(int count, TownRandom& random)
{
    std::vector<std::string> bases = Districts();
    // A Fisher-Yates shuffle of a copy. It draws the same number of values whatever `count` is, so
    // with the same random state a smaller count gives the first names of a larger one.
    for (size_t i = bases.size(); i > 1; --i) {
        std::swap(bases[i - 1], bases[static_cast<size_t>(random.Between(0, static_cast<int>(i) - 1))]);
    }
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // With 25 base names, i = 27 gives round 1 and base 2, which becomes that name with "-2";
        // the first 25 stay without a number.
        const auto round = static_cast<size_t>(i) / bases.size();
        std::string name = bases[static_cast<size_t>(i) % bases.size()];
        if (round > 0) {
            name += '-';
            name += std::to_string(round + 1);
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string OfficeName(int number, TownRandom& random) { return Pick(OfficePrefixes(), random) + std::to_string(number); }

// 7 types times 55 names make 385 streets.
int StreetNameCount() { return static_cast<int>(StreetTypes().size() * StreetNamesAfter().size()); }

// Draws pairs of type and name until enough different ones are found, throwing repeats away. The
// closer `count` is to StreetNameCount(), the more draws are wasted.
std::vector<std::string> StreetNames(int count, TownRandom& random)
{
    const auto& types = StreetTypes();
    const auto& after = StreetNamesAfter();
    std::unordered_set<int> taken;
    std::vector<std::string> names;
    // Without the cap, a count above the number of pairs would loop for ever.
    while (static_cast<int>(names.size()) < std::min(count, StreetNameCount())) {
        // Plain streets are the most common kind.
        const int type = random.Percent(60) ? 0 : random.Between(0, static_cast<int>(types.size()) - 1);
        const int name = random.Between(0, static_cast<int>(after.size()) - 1);
        // Numbers each pair uniquely: type 2 and name 10 of 55 give 2 * 55 + 10 = 120.
        if (taken.insert(type * static_cast<int>(after.size()) + name).second) {
            names.push_back(types[static_cast<size_t>(type)] + " " + after[static_cast<size_t>(name)]);
        }
    }
    return names;
}

const HouseKind& PickHouseKind(TownRandom& random) { return Pick(HouseKinds(), random); }

} // namespace town_names
