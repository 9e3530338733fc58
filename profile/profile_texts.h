#pragma once
// The texts of the straightening dialogue and of the results file (UTF-8; CP866 when written).
#include <string_view>

namespace profile::texts {

inline constexpr std::string_view section_header_1 = "Вы спрямляете ";
inline constexpr std::string_view section_header_2 = "-й участок";
inline constexpr std::string_view element_count_prompt =
    "Введите количество элементов спрямления а=";
inline constexpr std::string_view element_length_1 = "Введите длину ";
inline constexpr std::string_view element_length_2 = "-го элемента спрямления S[";
inline constexpr std::string_view index_close = "]=";
inline constexpr std::string_view element_gradient_1 = "Введите уклон ";
inline constexpr std::string_view element_gradient_2 = "-го элемента спрямления i[";
inline constexpr std::string_view curve_count_prompt =
    "Введите количество кривых на спрямляемом участке с=";
inline constexpr std::string_view curve_length_1 = "Введите длину  ";
inline constexpr std::string_view curve_length_2 = "-й кривой Skp[";
inline constexpr std::string_view curve_radius_1 = "Введите радиус ";
inline constexpr std::string_view curve_radius_2 = "-й кривой R[";
inline constexpr std::string_view length_result_1 = "Длина ";
inline constexpr std::string_view length_result_2 = "-го спрямленного участка Sc=";
inline constexpr std::string_view ici_result = "Его уклон в продольном профиле пути Ici=";
inline constexpr std::string_view icr_result = "Его фиктивный уклон от кривых Icr=";
inline constexpr std::string_view i1_screen = "Его общий уклон I1=";
inline constexpr std::string_view i2_screen = "Его общий уклон I2=";
inline constexpr std::string_view i1_file = "Его уклон I1=";
inline constexpr std::string_view i2_file = "Его уклон I2=";
inline constexpr std::string_view element_fails = "-й элемент не спрямляется";
inline constexpr std::string_view continue_question_1 = "Вы будете спрямлять ";
inline constexpr std::string_view continue_question_2 = "-й участок?(2-да, 1-нет)";

// Answers that cannot be used, refused on the screen before the question is asked again.
inline constexpr std::string_view too_many_elements =
    "Элементов не может быть больше 10, введите количество снова";
inline constexpr std::string_view too_many_curves =
    "Кривых не может быть больше 10, введите количество снова";
inline constexpr std::string_view zero_radius =
    "Радиус не может быть равен 0, введите радиус снова";
// A section whose element lengths add up to 0 has no gradient; it is asked again.
inline constexpr std::string_view zero_length = "Длина участка равна 0, участок не спрямляется";

}  // namespace profile::texts
