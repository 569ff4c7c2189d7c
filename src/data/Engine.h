// The two engines that can hold the program's database.
#pragma once

namespace rx {

enum class Engine {
  File,    // the embedded, keyed file of one installation (单机版)
  Server,  // a PostgreSQL database several programs share (网络版)
};

}  // namespace rx
