target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FavouritesWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Reminders.cpp
)
# The system's notifications: the desktop's service over D-Bus, or the tray.
if(WIN32)
    target_sources(kelvoran_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TrayNotifier.cpp)
else()
    target_sources(kelvoran_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DesktopNotifier.cpp)
endif()
