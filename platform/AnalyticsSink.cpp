/*
 * Maps an analytics readiness status to a fixed text for it.
 */
#include "platform/AnalyticsSink.h"

namespace platform {

// The view points to a string literal, so it stays valid for the whole run.
std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available:
            return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case AnalyticsDependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case AnalyticsDependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case AnalyticsDependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case AnalyticsDependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        // Shares the return after the switch with values outside the enumeration. Without a
        // default label the compiler can warn when a new status is not handled.
        case AnalyticsDependencyStatus::UnavailableOther:
            break;
    }
    return "UnavailableOther";
}

}  // namespace platform
