// The maintenance screens of the reference lists and of the user accounts, each described once as
// data.
#pragma once

#include "master/Maintenance.h"

namespace rx::master {

const Descriptor& departments();
const Descriptor& persons();
const Descriptor& storages();
const Descriptor& merchants();
const Descriptor& articleTypes();
const Descriptor& articles();
const Descriptor& users();

// The descriptor of a screen class, or nullptr.
const Descriptor* descriptorFor(const QString& className);

}  // namespace rx::master
