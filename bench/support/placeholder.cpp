// Keeps the support library non-empty before any generator source exists.
namespace rx::bench {
void supportLinked() {}
}  // namespace rx::bench
