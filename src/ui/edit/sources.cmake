target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EditCommon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChgRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AddRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Modifier.cpp
)
