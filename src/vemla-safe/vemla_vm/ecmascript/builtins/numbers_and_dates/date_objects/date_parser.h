#pragma once
// The date-string parser of Date.parse and of the Date constructor with one string: the Date Time
// String Format of ECMAScript read strictly, then a relaxed variant of it, then a free-form reading
// that understands the outputs of toString, toUTCString and toISOString and the common forms
// (month and weekday names, AM/PM, zone abbreviations, numeric offsets, comments). It never
// throws: any text it cannot read is NaN. The strict pass reads the text in place; the later ones
// read a normalised copy of at most 127 characters, so every text costs time linear in its length
// and a long one is bounded after the first pass.

#include <string_view>

namespace vemla {
class Agent;
}

namespace vemla::date_constructor {

// The time value of a date string given as UTF-8 (lone surrogates already replaced), or NaN.
// Local forms ask the agent's host for the time-zone offset.
double parse_date(Agent& agent, std::string_view text);

}  // namespace vemla::date_constructor
