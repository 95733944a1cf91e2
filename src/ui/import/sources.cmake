target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ImportWindow.cpp
)
target_link_libraries(kelvoran_ui PUBLIC kelvoran_net)
