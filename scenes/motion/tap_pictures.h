// The painted pictures of the tap-and-count toys: cars from above on a play mat, insects with two frames of
// legs, foods on a plate, and the bite mark (painted in the plate's own colour, so it hides the food under
// it on the plain middle of the plate).
#pragma once
#include "scenes/common/palette.h"

#include <string>
#include <vector>

namespace fb::tappics {

// [SECTION] cars
inline constexpr int kCarKinds = 5;
std::string car(int kind); // 0..kCarKinds-1, nose up
std::string playMat();

// [SECTION] insects
enum class Bug { Ladybird, Beetle, Ant };
std::string bugBody(Bug b);            // head up
std::string bugLegs(Bug b, int frame); // frame 0 or 1
std::string lawn();

// [SECTION] bites
inline constexpr Color kPlate{0.97f, 0.96f, 0.93f, 1.0f};
std::vector<std::string> foods(); // cookie, doughnut, pizza, sandwich
std::string plate();
std::string biteMark();
std::string tableCloth();

} // namespace fb::tappics
