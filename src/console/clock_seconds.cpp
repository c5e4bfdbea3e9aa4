// Turning the time of day into the console's clock reading.
#include "console/clock_seconds.hpp"

#include <cmath>
#include <cstdint>

namespace primi {

float secondsOfDay(const TimeOfDay& time) {
  const std::int64_t hundredths =
      ((static_cast<std::int64_t>(time.hours) * 60 + time.minutes) * 60 + time.seconds) * 100 +
      time.hundredths;
  const double exact = static_cast<double>(hundredths);
  // Going through hundredths / 100 in double and then to float rounds twice and can miss the
  // nearest float; so take the float near it and pick, among it and its two neighbours, the one
  // whose hundredfold lies nearest the count. A float times 100 is exact in a double, and no
  // count of hundredths lies halfway between two floats, so there is no tie.
  const float guess = static_cast<float>(exact / 100.0);
  float best = guess;
  double bestDistance = std::fabs(static_cast<double>(guess) * 100.0 - exact);
  for (const float neighbour :
       {std::nextafter(guess, -INFINITY), std::nextafter(guess, INFINITY)}) {
    const double distance = std::fabs(static_cast<double>(neighbour) * 100.0 - exact);
    if (distance < bestDistance) {
      best = neighbour;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace primi
