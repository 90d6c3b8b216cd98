#pragma once
// Whether a JSON payload of a runtime frame decodes, by the rules of the payload decoders (a
// text of at most 1 MiB holding one JSON object, nested at most 8 deep, with the members each
// decoder requires). The session ends with "{frame} with a form that does not decode" when one
// does not. The runtimes of this build take no decoded records, so only the verdict is kept.

#include <string_view>

namespace zwidget_server {

bool config_decodes(std::string_view text);        // kinds 3 and 33
bool hosted_start_decodes(std::string_view text);  // kind 33
bool theme_decodes(std::string_view text);         // kind 34
bool theme_params_decode(std::string_view text);   // kind 9
bool object_decodes(std::string_view text);        // kinds 10, 11 and 22
bool outcome_decodes(std::string_view text);       // kind 17

}  // namespace zwidget_server
