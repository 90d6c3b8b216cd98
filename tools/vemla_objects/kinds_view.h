#pragma once
// The kinds view of vemla-objects: a script over arrays and the other object kinds, run through
// the internal-method dispatch in a realm laid out like a real one. Lines ("#" starts a comment):
//
//   array NAME [V ...]            an array of the values (h for a hole)
//   object NAME KIND              a fresh object of KIND: map, set, date, error, function
//   define NAME KEY VALUE [ATTRS] [[DefineOwnProperty]]; ATTRS as w=0,e=1,c=0 (absent: 1)
//   set NAME KEY VALUE            [[Set]] with the object as receiver
//   get NAME KEY | delete NAME KEY | keys NAME | extensible NAME | prevent NAME
//   proto NAME PROTO|null         [[SetPrototypeOf]]
//   show NAME                     the kind record: kind, length and storage class of an array,
//                                 its descriptors, and whether a backing object exists
//   gc                            a collection
//
// VALUE is an integer, undefined, true, false or an object name; KEY a name or an integer.

#include <string_view>

#include "script.h"

namespace vemla_objects {

ScriptResult run_kinds_script(std::string_view file_name, std::string_view text);

}  // namespace vemla_objects
