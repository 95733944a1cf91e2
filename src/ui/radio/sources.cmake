target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RadioTuning.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RadioFollower.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RadioWindow.cpp
)
