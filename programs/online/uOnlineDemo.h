// The headless demonstration of a viewer (AXO_ONLINE_DEMO_POLLS=N): after the start-up scan it
// ticks every channel, shows the chart, prints the curve titles after each of N polls and closes
// the window. Nothing happens without that variable.
#pragma once

namespace axo::online {

class TForm1;

// Starts the demonstration on the window when the variable asks for it.
void StartDemoWhenAsked(TForm1& window);

}  // namespace axo::online
