// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the About box. Unlike the game's words and box texts they are
// UTF-8, as the window layer shows them: each name says so.
#include <string_view>

namespace furba::about {

inline constexpr std::string_view kUtf8Caption = "Краткая информация";
inline constexpr std::string_view kUtf8ProductName = "Игровая программа - \"Фурба\"";
inline constexpr std::string_view kUtf8Version = "Версия  1.03  от  17.11.96";
inline constexpr std::string_view kUtf8Credit = "Фурба для Linux, 1996–2026";
inline constexpr std::string_view kUtf8Comments =
    "Из букв,содержащихся в заданном Поль- зователем Слове-Эталоне, составляются более простые "
    "слова. Эти слова должны быть : Существительные в именительном падеже единственном числе. Не "
    "разре- шены ЧИСЛИТЕЛЬНЫЕ и ИМЕНА СОБСТВЕННЫЕ.";
inline constexpr std::string_view kUtf8Rules =
    "Список Слов-Эталонов можно допол- нять, удалять из него Слова-Эталоны. Также можно "
    "редактировать Список \"составленных\" Программой Слов для каждого Слова-Эталона.";

// The notice that must ship with the word list.
inline constexpr std::string_view kUtf8LicenceTitle = "Лицензия словаря";
inline constexpr std::string_view kUtf8Licence =
    "Словарь составлен на основе морфологического словаря проекта OpenCorpora "
    "(http://opencorpora.org), распространяемого по лицензии Creative Commons "
    "«Attribution-ShareAlike» 3.0 (https://creativecommons.org/licenses/by-sa/3.0/). Изменения: "
    "отобраны нарицательные существительные в именительном падеже единственного числа; удалены "
    "имена собственные, аббревиатуры, числительные и нецензурная лексика. Этот список слов "
    "распространяется на тех же условиях (CC BY-SA 3.0).";

}  // namespace furba::about
