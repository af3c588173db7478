/*
 * Copies the current boot time, boot ID, login time and login session ID into the user defaults.
 */
#include "engine/LoginRecord.h"

#include "engine/ApplicationHelping.h"
#include "foundation/UserDefaults.h"

void LoginRecord::storeCurrentLogin(UserDefaults& defaults, const ApplicationHelping& helpers)
{
    // A value the helpers cannot tell is skipped, leaving the one stored before in place.
    if (const QDateTime boot = helpers.calculatedBootTime(); boot.isValid())
        defaults.setLastBootTime(boot);
    if (const QString boot = helpers.bootID(); !boot.isEmpty())
        defaults.setLastBootID(boot);
    if (const QDateTime login = helpers.calculatedLoginTime(); login.isValid())
        defaults.setLastLoginTime(login);
    if (const QString session = helpers.loginSessionID(); !session.isEmpty())
        defaults.setLastLoginSessionID(session);
}
