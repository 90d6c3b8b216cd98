var 𞸊𞸋;
