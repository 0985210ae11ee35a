// The configuration types of this folder are compiled into this library; this unit keeps it non-empty.
namespace TalvikShared {
int linkAnchor = 0;
}
