// The generated messages of all four schema files, gathered in one namespace. The engine and the
// shell both include this and never a generated header.
#pragma once

#include "commands.pb.h"
#include "document.pb.h"
#include "domain.pb.h"
#include "events.pb.h"

namespace pb {

using namespace quillmere::commands;
using namespace quillmere::document;
using namespace quillmere::domain;
using namespace quillmere::events;

}  // namespace pb
